// Any bytes as a CSV file of raw observations, read in either layout or with the layout left to
// the content (the first byte chooses): the reader refuses with EConvertError, or hands on what
// the analysis may rely on, which the one-way ANOVA then either computes or refuses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "formats/cp932.h"
#include "formats/errors.h"
#include "inputs/raw_conditions.h"
#include "inputs/raw_data.h"

namespace {

using namespace regwfq::analysis;

// What ReadRawData promises of the groups it returns.
void CheckGroups(const RawData& data) {
  if (data.groups.size() < 2 || data.groups.size() > kRawGroupLimit) std::abort();
  const std::int64_t n = data.groups.front().values.Count();
  for (const RawGroup& group : data.groups) {
    if (group.values.Count() != n || n < 2) std::abort();
    regwfq::formats::Utf8ToCp932(group.label);  // throws, so ends the run, if CP932 lacks it
  }
}

void Analyse(const RawData& data) {
  CheckGroups(data);
  try {
    const ConditionsFile file = ConditionsFromRawData(data, '.');
    if (file.contents.conditions.size() != data.groups.size()) std::abort();
    if (file.groups.size() != data.groups.size()) std::abort();
  } catch (const regwfq::formats::EConvertError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::optional<CsvLayout> layout;
  if (data[0] % 3 == 1) layout = CsvLayout::Long;
  if (data[0] % 3 == 2) layout = CsvLayout::Wide;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    Analyse(ParseRawData(bytes, layout));
  } catch (const EAmbiguousLayout& e) {
    if (layout) std::abort();  // only a file without a layout given can be ambiguous
    bool usable = false;
    for (const CsvLayout each : {CsvLayout::Long, CsvLayout::Wide}) {
      const LayoutReading& reading = e.Reading(each);
      if (reading.layout != each) std::abort();
      if (reading.data) {
        usable = true;
        Analyse(*reading.data);
      } else if (!reading.refusal) {
        std::abort();
      }
    }
    if (!usable) std::abort();
  } catch (const regwfq::formats::EConvertError&) {
  }
  return 0;
}
