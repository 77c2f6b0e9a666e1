#pragma once

#include "integrate/integrator.h"

// Explicit Euler, one sweep per step: y <- y + f*h.
class EulerIntegrator : public Integrator {
 public:
  using Integrator::Integrator;
  void Step() override;
};
