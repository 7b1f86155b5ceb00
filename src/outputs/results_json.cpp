/*
 * Turns AnalysisResults into JSON text. Each helper builds one section, and ResultsToJson puts
 * them together in a fixed key order; ordered_json keeps insertion order, so the text follows it.
 * Real values are narrowed from Extended to double. The letters section is keyed by the names
 * LetterKeys chooses, which avoid clashes between labels.
 */
#include "outputs/results_json.h"

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "procedure/report_lines.h"
#include "formats/number_text.h"

namespace regwfq::analysis {

namespace {

using Json = nlohmann::ordered_json;

// Digits that a double cannot hold are lost.
double Number(Extended x) { return static_cast<double>(x); }

// A p-value below the floor, or one left out, is null; `p_floor` and `p_note` say which.
Json Probability(const PValue& p) {
  // Both BelowFloor and LeftOut give null; readers tell them apart by p_floor and p_note.
  return p.Kind == PValueKind::Exact ? Json(Number(p.Value)) : Json(nullptr);
}

Json FTest(const AnalysisResults& results) {
  const EffectSizes& e = results.Effects;
  return {{"statistic", Number(results.FTest.Statistic)},
          {"critical", Number(results.FTest.Critical)},
          {"df1", results.FTest.Df1},
          {"df2", results.FTest.Df2},
          {"significant", results.FTest.Significant},
          {"p", Probability(results.FTest.P)},
          {"ss_between", Number(e.SSBetween)},
          {"ss_within", Number(e.SSWithin)},
          {"ss_total", Number(e.SSTotal)},
          {"eta_squared", Number(e.EtaSquared)},
          {"omega_squared", Number(e.OmegaSquared)},
          {"cohens_f", Number(e.CohensF)}};
}

// One key per condition (input order) for `letters`: the label, or label#k when the label is
// shared, lengthened further in the unlikely case that this meets another condition's label.
std::vector<std::string> LetterKeys(const AnalysisResults& results) {
  // For example, conditions 1, 2, 3 labelled A, A, B get "A#1", "A#2", "B". If another condition
  // is itself labelled "A#1", condition 1's key grows to "A#1#1". Each new key joins taken, so
  // later keys avoid it too.
  std::map<std::string, int> uses;
  for (const ConditionResult& c : results.Conditions) ++uses[c.Label];
  std::set<std::string> taken;
  for (const auto& [label, count] : uses) taken.insert(label);
  std::vector<std::string> keys;
  for (const ConditionResult& c : results.Conditions) {
    if (uses[c.Label] == 1) {
      keys.push_back(c.Label);
      continue;
    }
    std::string key = c.Label;
    do {
      key.append("#").append(formats::IntegerToText(c.Cond));
    } while (taken.count(key) != 0);
    taken.insert(key);
    keys.push_back(key);
  }
  return keys;
}

Json Conditions(const AnalysisResults& results) {
  Json conditions = Json::array();
  for (const ConditionResult& c : results.Conditions) {
    conditions.push_back({{"condition", c.Cond},
                          {"label", c.Label},
                          {"mean", Number(c.Mean)},
                          {"position", c.Position},
                          {"letters", c.Letters}});
  }
  return conditions;
}

Json Ranges(const AnalysisResults& results) {
  Json ranges = Json::array();
  for (const RangeCritical& r : results.Ranges) {
    ranges.push_back({{"size", r.Size},
                      {"alpha", Number(r.Alpha)},
                      {"alpha_percent", Number(r.Alpha * 100)},
                      {"q_critical", Number(r.QCritical)},
                      {"q_sought", Number(r.QSought)},
                      {"raised", r.Raised}});
  }
  return ranges;
}

Json Comparisons(const AnalysisResults& results) {
  Json comparisons = Json::array();
  for (const Comparison& c : results.Comparisons) {
    // L and R are positions in ascending order of means, so low is the condition with the smaller
    // mean.
    const ConditionResult& low = results.AtPosition(c.L);
    const ConditionResult& high = results.AtPosition(c.R);
    comparisons.push_back({{"low", low.Label},
                           {"high", high.Label},
                           {"positions", {c.L, c.R}},
                           {"conditions", {low.Cond, high.Cond}},
                           {"q", Number(c.Q)},
                           {"verdict", ResultName(c.Verdict)},
                           {"differ", c.Verdict == RangeResult::Significant},
                           {"p_unadjusted", Probability(c.PUnadjusted)},
                           {"p_adjusted", Probability(c.PAdjusted)},
                           {"difference", Number(c.Difference)},
                           {"standardized_difference", Number(c.StandardizedDifference)}});
  }
  return comparisons;
}

Json Subsets(const AnalysisResults& results) {
  Json subsets = Json::array();
  for (const Subset& s : results.Subsets) {
    Json labels = Json::array();
    // A subset runs from position L to R inclusive, so its labels come out in ascending order of
    // means.
    for (std::int32_t p = s.L; p <= s.R; ++p) labels.push_back(results.AtPosition(p).Label);
    subsets.push_back(labels);
  }
  return subsets;
}

}  // namespace

std::string ResultsToJson(const AnalysisResults& results) {
  Json json;
  json["alpha_percent"] = Number(results.Alpha * 100);
  json["alpha"] = Number(results.Alpha);
  json["mswg"] = Number(results.MSWG);
  json["n"] = results.N;
  json["a"] = results.A;
  json["nu"] = results.Nu;
  json["conditions"] = Conditions(results);
  json["f_test"] = FTest(results);
  json["p_floor"] = Number(kPValueFloor);
  // The note is present only when the range p-values were left out; otherwise the key is absent.
  if (results.RangePValuesLeftOut) {
    json["p_note"] = "p_unadjusted and p_adjusted are left out above " +
                     formats::IntegerToText(kMaxConditionsForRangePValues) + " conditions";
  }
  json["ranges"] = Ranges(results);
  json["comparisons"] = Comparisons(results);
  json["subsets"] = Subsets(results);
  Json letters = Json::object();
  const std::vector<std::string> keys = LetterKeys(results);
  // The letters object follows positions, which are in ascending order of means. keys[Cond - 1]
  // relies on Conditions holding condition k at index k - 1, the order LetterKeys uses.
  for (std::int32_t p = 1; p <= results.A; ++p) {
    const ConditionResult& c = results.AtPosition(p);
    letters[keys[static_cast<std::size_t>(c.Cond) - 1]] = c.Letters;
  }
  json["letters"] = letters;
  // Labels come from CP932 text and are valid UTF-8; a stray byte would become U+FFFD.
  return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace regwfq::analysis
