#include "engine/services/platform_services.h"

#include <memory>

#include "engine/core/data_dir.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/services/application.h"
#include "engine/services/device.h"
#include "engine/services/log_file.h"

namespace tf {

void attach_platform_services(World& world, const EngineConfig& config) {
  // Every line goes to the log file and the capture; --log-level is what the terminal shows.
  log().set_terminal_level(config.log_level);
  std::string dir = resolve_data_dir(config.data_dir);
  std::string reason;
  // When the folder cannot be written the store's one error line says so; no second line here.
  if (prepare_data_dir(dir, reason)) {
    auto file = std::make_unique<LogFile>(dir);
    if (file->open(reason))
      world.add_module(std::make_unique<LogFileModule>(std::move(file)));
    else
      log_warning("no log file: ", reason);
  }
  auto store = PrefStore::open(dir);
  if (store->persistent()) log_info("preference store: ", store->path());
  world.add_module(std::make_unique<PrefsModule>(std::move(store)));

  DeviceOptions device;
  device.memory_mb = config.memory_mb;
  device.offline = config.offline;
  world.add_module(std::make_unique<Device>(device));
  world.add_module(std::make_unique<Application>(config.headless));
}

}  // namespace tf
