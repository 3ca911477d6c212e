// The end of a merge run: MERGEIT.BAT in its conversion form, which has the
// word processor load the merge file with the user's SAVEQUIT macro and then
// starts the host menu again, or in its return form, which only starts the
// host menu. Writing either ends the program, with the list closed first as
// every chosen way out closes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "jobs/merge_writer.h"
#include "platform/console.h"
#include "screen/screen_state.h"
#include "store/store_state.h"

namespace output {

// The batch file the host menu system runs when the program ends.
inline constexpr std::string_view kHostBatchFile = "MERGEIT.BAT";

// The first directory level below the root is WP51 or WP50 (/WP51,
// /WP50/LETTERS), where the word processor and its macro live.
bool InWordPerfectDirectory(std::string_view current_dir);

// Whether the merge file's name can stand on a batch line as one argument
// that means only itself: printable characters, no blank, none of the
// characters a batch line gives a meaning (% & | < > ^ ").
bool SafeOnBatchLine(std::string_view file_name);

std::vector<std::string> ConversionBatchLines(std::string_view merge_file_name);
std::vector<std::string> ReturnBatchLines();

// Puts the list's files on disk and closes them, which removes its open
// marker: the next start then has nothing to repair. Every end of the
// program that the user chose goes through it before the batch is written.
void CloseListForExit(store::ListFileSet& list);

// In a word-processor directory: the list closed, the conversion form, and
// the program ends with exit code 0. Elsewhere: the message to see the
// manual, the space bar, and a return with the list open and no batch
// written.
void ConvertMergeFile(con::Console& console, screen::ScreenState& scr, store::ListFileSet& list,
                      const MergeRun& run);

// The list closed, the return form, and the program ends with exit code 0.
[[noreturn]] void ReturnToHostBatch(con::Console& console, screen::ScreenState& scr,
                                    store::ListFileSet& list);

}  // namespace output
