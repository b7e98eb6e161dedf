#include "game/config/ConfigManager.h"

#include "game/config/ConfigLoader.h"

bool ConfigManager::LoadFrom(const std::filesystem::path& directory, std::string& error) {
    auto loaded = std::make_shared<ConfigDatabase>();
    if (!ConfigLoader::LoadDirectory(directory, *loaded, error)) return false;
    Assign(std::move(loaded));
    return true;
}

void ConfigManager::Assign(std::shared_ptr<ConfigDatabase> loaded) {
    database = std::move(loaded);
    if (!database) return;
    Game = database->Game;
    Audio = database->Audio;
}
