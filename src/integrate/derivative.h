#pragma once

// What an integrator needs of each variable it advances: the time derivative at the current
// state, and the double that the variable is. Evaluate may depend on earlier evaluations of
// other derivatives (the flow's y velocity does), so integrators keep the order they are given.
class Derivative {
 public:
  Derivative() = default;
  virtual ~Derivative() = default;
  Derivative(const Derivative&) = delete;
  Derivative& operator=(const Derivative&) = delete;

  // The derivative of the variable at the current state.
  virtual double Evaluate() = 0;
  // The double this derivative drives; the integrator reads and writes it in place.
  virtual double* Variable() = 0;
};
