/*
 * Loads a configuration into a new database and takes it over once the whole load has succeeded,
 * so a failed reload leaves the current one in use. Identifier names are looked up in the database
 * of the current instance.
 */
#include "game/config/ConfigManager.h"

#include "game/config/ConfigLoader.h"

bool ConfigManager::LoadFrom(const std::filesystem::path& directory, std::string& error) {
    auto loaded = std::make_shared<ConfigDatabase>();
    // The content folder keeps the templates beside the configuration.
    const std::filesystem::path templates = directory / ".." / "templates";
    std::error_code ec;
    // Without a templates folder an empty path is passed, and template names go unchecked.
    if (!ConfigLoader::LoadDirectory(
            directory, *loaded, error,
            std::filesystem::is_directory(templates, ec) ? templates : std::filesystem::path{}))
        return false;
    Assign(std::move(loaded));
    return true;
}

void ConfigManager::Assign(std::shared_ptr<ConfigDatabase> loaded) {
    database = std::move(loaded);
    // Given null, the database is dropped while Game and Audio keep their last values.
    if (!database) return;
    Game = database->Game;
    Audio = database->Audio;
}

// Tries the loaded table, then the reference's own FriendlyName, then the number.
std::string ConfigManager::NameOf(const UniqueGuidRef& identifier) {
    const ConfigManager* configs = Instance();
    const ConfigDatabase* database = configs ? configs->Database() : nullptr;
    if (database)
        if (std::string_view name = database->Identifiers.NameOf(identifier.Key()); !name.empty())
            return std::string(name);
    if (!identifier.FriendlyName.empty()) return identifier.FriendlyName;
    return std::to_string(identifier.Key());
}
