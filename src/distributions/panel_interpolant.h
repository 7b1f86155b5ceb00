#pragma once

#include <cstddef>
#include <vector>

#include "numeric/extended.h"

namespace regwfq::distributions {

// Several smooth functions of w known at the Gauss–Legendre nodes of a row of panels
// (NodesOnPanels), and between them the polynomial through a panel's nodes, in barycentric form.
// On a panel a few of a function's scales narrower than the quadrature's own, that polynomial
// holds an analytic function to rounding, and costs 20 multiply-adds a value.
class PanelInterpolant {
 public:
  // `count` functions on the panels between `ends`, all 0 until ValuesAt sets them.
  PanelInterpolant(std::vector<Extended> ends, std::size_t count);

  std::size_t panels() const { return ends_.size() - 1; }
  // The panel holding w (the first or last for w outside).
  std::size_t PanelOf(double w) const;
  // Node `point` of panel `panel`, and where its values go.
  double Node(std::size_t panel, std::size_t point) const;
  double* ValuesAt(std::size_t panel, std::size_t point);

  // Functions [first, past) at w on the given panel, into out[first, past).
  void At(double w, std::size_t panel, std::size_t first, std::size_t past,
          std::vector<double>& out) const;

 private:
  std::vector<Extended> ends_;
  std::size_t count_;
  std::vector<double> values_;
};

}  // namespace regwfq::distributions
