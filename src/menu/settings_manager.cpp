#include "menu/settings_manager.h"

std::string SettingsManager::language = "English";

void SettingsManager::resetStatics() { language = "English"; }
