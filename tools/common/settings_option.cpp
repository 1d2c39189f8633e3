/*
 * Checks a settings path for existence first, then for readability; an empty string tells CLI11
 * that the value passed.
 */
#include "settings_option.h"

#include <string>

#include "app/config.h"

CLI::Validator readableSettingsFile() {
    return CLI::Validator(
        [](std::string& path) {
            const std::string missing = CLI::ExistingFile(path);
            if (!missing.empty())
                return missing;
            return settingsFileProblem(path).value_or(std::string());
        },
        "FILE");
}
