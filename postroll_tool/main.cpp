// postroll-tool: the lists of a data directory from the command line, for
// people who script them. Each command is one entry of the table below.
#include <cstdio>
#include <cstring>
#include <span>

#include "postroll_tool/exchange_commands.h"
#include "postroll_tool/fatal_report.h"
#include "postroll_tool/labels_command.h"
#include "postroll_tool/tool_commands.h"

namespace {

// Looks up the first argument among the names in this table and hands the matching function the
// arguments after it; what that function returns becomes the exit code. The usage text is printed
// from the same table, so an entry added here is both run and listed. The ending for failed text
// files is installed before any argument is looked at.
constexpr tool::ToolCommand kCommands[] = {
    {"check", "[DIR]", tool::RunCheck},
    {"import", "FILE [--list NAME] [--format ascii|csv|vcard] [--skip-duplicates]",
     tool::RunImport},
    {"export",
     "[--list NAME] [--order name|zip|office|home] "
     "[--scope all|zip=V|office=V|home=V|mark=V|email=V|text=V] [--format ascii|csv|vcard] [--out "
     "FILE] "
     "[--bom] "
     "[--raw]",
     tool::RunExport},
    {"reindex", "[--list NAME]", tool::RunReindex},
    {"duplicates", "[--list NAME]", tool::RunDuplicates},
    {"labels",
     "[--list NAME] [--order name|zip|office|home] "
     "[--scope all|zip=V|office=V|home=V|mark=V|email=V|text=V] --sheet \"BRAND PART\" [--start N] "
     "[--offset X,Y] [--outline] (--pdf FILE | --print [QUEUE] | --queue NAME)\n"
     "  labels --sheets [WORD]",
     tool::RunLabels},
};

void Usage(std::FILE* out) {
  std::fprintf(out, "usage: postroll-tool COMMAND [ARGUMENTS]\ncommands:\n");
  for (const tool::ToolCommand& c : kCommands) {
    // The precision bounds each text, since a string_view need not end in a null; printf wants it
    // as an int.
    std::fprintf(out, "  %.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                 static_cast<int>(c.usage.size()), c.usage.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  tool::InstallRuntimeEnding();
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    // Help that was asked for is output with exit 0; a missing command is an error with exit 2.
    Usage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  for (const tool::ToolCommand& c : kCommands) {
    // argc is at least 2 here, so the count cannot go negative: "check" alone gives an empty span.
    if (c.name == argv[1]) return c.run(std::span<char*>(argv + 2, static_cast<size_t>(argc - 2)));
  }
  std::fprintf(stderr, "postroll-tool: unknown command '%s'\n", argv[1]);
  Usage(stderr);
  return 2;
}
