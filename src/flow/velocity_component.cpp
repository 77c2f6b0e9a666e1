/*
 * Supplies forward and negated velocity components; SumCachedVelocityY takes no point, so it
 * depends on an earlier SumVelocityX for the state.
 */
#include "flow/velocity_component.h"

#include "flow/element_set.h"

double VelocityX::Evaluate() { return elements->SumVelocityX(*point); }

double VelocityY::Evaluate() { return elements->SumCachedVelocityY(); }

double ReverseVelocityX::Evaluate() { return -(elements->SumVelocityX(*point)); }

double ReverseVelocityY::Evaluate() { return -(elements->SumCachedVelocityY()); }
