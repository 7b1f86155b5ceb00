/*
 * Holds several functions' values at each panel's Gauss–Legendre nodes and evaluates them between
 * nodes by barycentric interpolation over one panel's 20 nodes. A caller fills each node's row
 * through Node and ValuesAt, then finds the panel with PanelOf and reads with At; the reference
 * nodes and weights on [-1, 1] are built once and shared.
 */
#include "distributions/panel_interpolant.h"

#include <algorithm>
#include <array>

#include "distributions/gauss_legendre.h"

namespace regwfq::distributions {

namespace {

// The rule's nodes t on [-1, 1] and their barycentric weights 1/Π(t_j − t_k), in ascending t.
struct Reference {
  std::array<double, kRulePoints> t{}, weight{};
  // The weights are formed in Extended from the rule on the single panel [-1, 1] and only then
  // rounded to double.
  Reference() {
    const QuadratureNodes nodes = NodesOnPanels({-1, 1});
    for (std::size_t j = 0; j < kRulePoints; ++j) {
      Extended product = 1;
      for (std::size_t k = 0; k < kRulePoints; ++k) {
        if (k != j) product *= nodes.x[j] - nodes.x[k];
      }
      t[j] = static_cast<double>(nodes.x[j]);
      weight[j] = static_cast<double>(1 / product);
    }
  }
};

const Reference& ReferenceNodes() {
  // Initialised once, on the first call, even when several threads make it.
  static const Reference reference;
  return reference;
}

}  // namespace

PanelInterpolant::PanelInterpolant(std::vector<Extended> ends, std::size_t count)
    : ends_(std::move(ends)), count_(count), values_(panels() * kRulePoints * count, 0) {}

std::size_t PanelInterpolant::PanelOf(double w) const {
  // Searching only the interior ends sends w below the first end to panel 0 and w beyond the last
  // to the last panel.
  const auto above = std::upper_bound(ends_.begin() + 1, ends_.end() - 1, static_cast<Extended>(w));
  return static_cast<std::size_t>(above - (ends_.begin() + 1));
}

double PanelInterpolant::Node(std::size_t panel, std::size_t point) const {
  const Extended half = (ends_[panel + 1] - ends_[panel]) / 2;
  return static_cast<double>(ends_[panel] + half + half * ReferenceNodes().t[point]);
}

double* PanelInterpolant::ValuesAt(std::size_t panel, std::size_t point) {
  // Values lie panel by panel, then node by node, each node's count values side by side.
  return &values_[(panel * kRulePoints + point) * count_];
}

void PanelInterpolant::At(double w, std::size_t panel, std::size_t first, std::size_t past,
                          std::vector<double>& out) const {
  const Reference& reference = ReferenceNodes();
  const double half = static_cast<double>((ends_[panel + 1] - ends_[panel]) / 2);
  const double t = (w - static_cast<double>(ends_[panel] + (ends_[panel + 1] - ends_[panel]) / 2)) / half;
  const double* values = &values_[panel * kRulePoints * count_];
  std::array<double, kRulePoints> c{};
  double sum = 0;
  for (std::size_t j = 0; j < kRulePoints; ++j) {
    const double d = t - reference.t[j];
    // An exact hit on a node would divide by zero below.
    if (d == 0) {  // at a node: its values
      for (std::size_t k = first; k < past; ++k) out[k] = values[j * count_ + k];
      return;
    }
    // Second barycentric form: each value is Σ c_j·f_j / Σ c_j, so any common scale in the weights
    // cancels.
    c[j] = reference.weight[j] / d;
    sum += c[j];
  }
  for (std::size_t k = first; k < past; ++k) out[k] = 0;
  for (std::size_t j = 0; j < kRulePoints; ++j) {
    const double share = c[j] / sum;
    const double* row = &values[j * count_];
    for (std::size_t k = first; k < past; ++k) out[k] += share * row[k];
  }
}

}  // namespace regwfq::distributions
