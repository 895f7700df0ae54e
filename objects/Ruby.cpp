/*
 * Construction is defaulted, and the destructor clears the reading text before it is destroyed.
 */
#include "objects/Ruby.h"

namespace Objects {

Ruby::Ruby() = default;

Ruby::~Ruby()
{
    reading.Clear();
}

} // namespace Objects
