#pragma once
#include "ConfigurationArchive.h"

// Configuration id as the user chooses it from the list: its id and the
// name the file open now holds for it (empty when it holds none).
inline ChosenConfiguration ChosenOf(std::int32_t id)
{
    return {id, g_Archive.NameOf(id).value_or(QString())};
}
