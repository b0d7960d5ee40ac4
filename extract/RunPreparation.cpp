/*
 * Readies the main work folder and its catalogue, and says where the library goes and what text
 * counts as blank.
 */
#include "extract/RunPreparation.h"

#include "extract/RunState.h"
#include "extract/WorkFolder.h"
#include "lang/LangText.h"

#include <algorithm>

void PrepareWorkFolder()
{
    // What runs that were killed or crashed left behind goes first.
    RemoveStaleWorkFolders();
    g_sWorkDir = CreateWorkFolder(MAIN_WORK_FOLDER_BYTES);
    // CreateWorkFolder returns a path ending in a delimiter, so the name is appended directly.
    g_sLangFile = g_sWorkDir + "en.txt";
    WriteLanguageFile(g_sLangFile);
}

std::string LibraryFileIn(const std::string& workFolder)
{
    return workFolder + "7z.dll";
}

bool IsBlank(const std::string& text)
{
    // The unsigned cast stops bytes above 127 from counting as blank; an empty string gives true.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}
