/*
 * Answers whether a typeface is installed by asking the platform font catalog.
 */
#include "util/FontExists.h"

#include "platform/FontCatalog.h"

namespace Utility {

bool FontExists(std::string_view face)
{
    return Platform::FontCatalog::Get().Exists(face);
}

} // namespace Utility
