#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "integrate/derivative.h"

// Integrator kind codes, as stored in effect files and in `accuracy`.
enum IntegratorKind : int32_t {
  INTEGRATOR_EULER = 0,
  INTEGRATOR_MIDPOINT = 1,
  INTEGRATOR_RK4 = 2,
  INTEGRATOR_ADAPTIVE_RK4 = 3,
};

// Advances N doubles owned elsewhere, each paired with the evaluator of its time derivative.
// A sweep evaluates variable 0, updates it, then evaluates variable 1, and so on; Step is a
// fixed sequence of sweeps and allocates nothing. Every array is sized to N at construction.
class Integrator {
 public:
  explicit Integrator(int32_t variableCount);
  virtual ~Integrator() = default;
  Integrator(const Integrator&) = delete;
  Integrator& operator=(const Integrator&) = delete;

  // Variable `index` becomes the coordinate the evaluator drives; the evaluator gives its
  // derivative.
  void BindVariable(int32_t index, Derivative* evaluator);
  // Writes `value` into the double that variable `index` refers to.
  void SetVariable(int32_t index, double value) {
    *variables[static_cast<std::size_t>(index)] = value;
  }
  void SetStepSize(double h) { stepSize = h; }
  double StepSize() const { return stepSize; }
  int32_t VariableCount() const { return variableCount; }

  // Advances every variable in place by one step.
  virtual void Step() = 0;

 protected:
  // Positions 0 to variables.size() - 1; the public calls convert their int32_t index once.
  double Evaluate(std::size_t index) const;
  double& Value(std::size_t index) const { return *variables[index]; }

  double stepSize = 0.0;
  std::vector<double*> variables;
  std::vector<Derivative*> derivatives;
  int32_t variableCount;

 private:
  std::vector<double> ownValues_;
};

// A new integrator of the given kind over `variableCount` variables, or none for a kind outside 0
// to 3.
std::unique_ptr<Integrator> MakeIntegrator(int32_t kind, int32_t variableCount);
