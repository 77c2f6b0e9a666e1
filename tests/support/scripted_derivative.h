#pragma once

#include <functional>
#include <string>

#include "integrate/derivative.h"

// An evaluator for integrator tests: its derivative is a chosen function of the double it drives
// and of how many calls came before, and it counts its calls. The driven double is a variable of
// its own unless Drive points it elsewhere (a tracer's point, say). With a log, every call appends
// the tag, so a test can read back the order in which several evaluators were called.
// `Base` is the evaluator interface it stands in for (an integrator's Derivative).
template <typename Base>
class ScriptedDerivativeOf : public Base {
 public:
  // rule(value of the driven double, number of earlier calls) -> derivative.
  using Rule = std::function<double(double value, int callIndex)>;

  explicit ScriptedDerivativeOf(Rule derivativeRule, char callTag = '?',
                                std::string* callLog = nullptr)
      : rule(std::move(derivativeRule)), tag(callTag), log(callLog) {}

  // A derivative that is the same constant at every call.
  static Rule Constant(double derivative) {
    return [derivative](double, int) { return derivative; };
  }

  double Evaluate() override {
    double derivative = rule(*target, calls);
    ++calls;
    if (log != nullptr) log->push_back(tag);
    return derivative;
  }
  double* Variable() override { return target; }

  // From now on the evaluator drives (and reads) `other` instead of its own variable.
  void Drive(double* other) { target = other; }

  int Calls() const { return calls; }

  double value = 0.0;

 private:
  Rule rule;
  char tag;
  std::string* log;
  double* target = &value;
  int calls = 0;
};

using ScriptedDerivative = ScriptedDerivativeOf<Derivative>;
