#pragma once

#include "model/buildingimport.h"
#include "model/levels.h"

#include <QString>

#include <optional>

namespace ondaviva {

// The field levels chosen last, from the settings file in prog/; the default set when there
// is none yet or it holds no usable set.
FieldLevelSet loadLevels();

// Keeps the levels for the next run. False when the settings file cannot be written, with the
// reason in Italian when asked for; the file in place then stays as it was.
bool saveLevels(const FieldLevelSet &levels, QString *reason = nullptr);

// The attributes chosen last in Importa edifici (empty where "nessuno" was chosen); none
// before the first import.
std::optional<BuildingFields> loadBuildingFields();
// Keeps them for the next import, as saveLevels() keeps the levels.
bool saveBuildingFields(const BuildingFields &fields, QString *reason = nullptr);

} // namespace ondaviva
