/*
 * Maps a dependency status to its fixed text; a value outside the three cases leaves the switch
 * and gives "UnavailableOther".
 */
#include "platform/services/IdentityService.h"

namespace services {

std::string_view DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::MissingConfiguration:
      return "UnavailableMissingConfiguration";
    case DependencyStatus::NoDataDirectory:
      return "UnavailableNoDataDirectory";
  }
  return "UnavailableOther";
}

}  // namespace services
