#pragma once
// The analytics service: a dependency check that completes on another thread, a collection
// switch and named events. Events logged while collection is off are dropped.
#include <functional>
#include <string>
#include <string_view>

namespace tf {

enum class DependencyStatus : int {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdateRequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7,
};
// "Available", "UnavailableDisabled", ...
const char* dependency_status_name(DependencyStatus status);

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual const char* name() const = 0;
  // Checks (and fixes what it can of) the service's dependencies; `done` runs on the service's
  // thread with the result.
  virtual void check_dependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual void set_collection_enabled(bool on) = 0;
  virtual bool collection_enabled() const = 0;
  // Records one event with no parameters (dropped while collection is off).
  virtual void log_event(std::string_view name) = 0;
};

}  // namespace tf
