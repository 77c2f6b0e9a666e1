/*
 * Ties each position to the double it advances and to the evaluator of its derivative, and makes
 * the integrator for a kind code. Every position must be bound before Step, since Evaluate calls
 * through a pointer that starts as null.
 */
#include "integrate/integrator.h"

#include "integrate/adaptive_rk4_integrator.h"
#include "integrate/euler_integrator.h"
#include "integrate/midpoint_integrator.h"
#include "integrate/rk4_integrator.h"

Integrator::Integrator(int32_t count)
    : variables(static_cast<std::size_t>(count)),
      derivatives(static_cast<std::size_t>(count), nullptr),
      variableCount(count),
      ownValues_(static_cast<std::size_t>(count), 0.0) {
  // An unbound position refers to its own zero, so SetVariable works before binding.
  for (std::size_t i = 0; i < variables.size(); ++i) variables[i] = &ownValues_[i];
}

void Integrator::BindVariable(int32_t index, Derivative* evaluator) {
  const auto position = static_cast<std::size_t>(index);
  derivatives[position] = evaluator;
  // A value set before this stays behind in ownValues_, so bind first and set afterwards.
  variables[position] = evaluator->Variable();
}

double Integrator::Evaluate(std::size_t index) const { return derivatives[index]->Evaluate(); }

std::unique_ptr<Integrator> MakeIntegrator(int32_t kind, int32_t variableCount) {
  switch (kind) {
    case INTEGRATOR_EULER:
      return std::make_unique<EulerIntegrator>(variableCount);
    case INTEGRATOR_MIDPOINT:
      return std::make_unique<MidpointIntegrator>(variableCount);
    case INTEGRATOR_RK4:
      return std::make_unique<RK4Integrator>(variableCount);
    case INTEGRATOR_ADAPTIVE_RK4:
      return std::make_unique<AdaptiveRK4Integrator>(variableCount);
    default:
      return nullptr;
  }
}
