// A resistor's solver step: I = V / R, and its destruction when the power
// it takes, V^2 / R, passes its rating. The arithmetic follows the
// caller's floating-point settings, as the kit's step does.
#include <cmath>

#include "records/records.h"
#include "rules.h"
#include "texts.h"

namespace resistor {

using namespace dovrel;

// The analysis settings do not change a resistor: it is the same
// resistance at every step and in every analysis.
kit::StepCurrent step_current(const dovrel_element *element, const kit::StepArrays &arrays,
                              double /*step_length*/)
{
    const double ohms = records::element::value(element, ResistanceSlot);
    return {arrays.voltage() / ohms, false};
}

// A rating of 0.0 is none, and so is one that is not a positive finite
// number (a host may hand over its own values). A voltage that is not
// finite is never tested. The comparisons are quiet ones, so that a NaN
// raises nothing where the caller has invalid operations unmasked. The
// message shows the power taken.
size_t destructions(const dovrel_element *element, const kit::StepArrays &arrays,
                    kit::Destruction (&found)[kit::max_destructions])
{
    const double rating = records::element::value(element, PowerSlot);
    const double magnitude = std::fabs(arrays.voltage());
    if (!std::isfinite(rating) || !std::isgreater(rating, 0.0) || !std::isfinite(magnitude))
        return 0;
    const double watts = magnitude * (magnitude / records::element::value(element, ResistanceSlot));
    if (!std::isgreater(watts, rating)) return 0;
    found[0] = {DestroyedPower, watts};
    return 1;
}

} // namespace resistor
