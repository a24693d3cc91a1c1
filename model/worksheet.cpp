/*
 * Forms the product in double and rounds once, to float.
 */
#include "model/worksheet.h"

#include <cmath>

namespace ondaviva {

float singlePi()
{
    return static_cast<float>(4.0 * std::atan(1.0));
}

} // namespace ondaviva
