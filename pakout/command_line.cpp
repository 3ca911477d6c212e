// Long options are whole words ("--directory DIR" or "--directory=DIR"); short
// ones may be joined ("-nd out", "-dout"). A password is never an argument.
#include "pakout/command_line.h"

#include <string_view>

namespace pakout {
namespace {

using Outcome = ParsedCommandLine::Outcome;

// Starts from a fresh result, so options parsed before the fault are dropped and the outcome stays
// a usage error.
ParsedCommandLine Error(std::string text) {
  ParsedCommandLine p;
  p.outcome = Outcome::kUsageError;
  p.error = std::move(text);
  return p;
}

// Gives the short spelling even when the long one was typed: "--list -d out" is reported with
// "-l". The empty string for kExtract is never shown, as the one caller has ruled that action out.
const char* ActionOption(Action a) {
  switch (a) {
    case Action::kList:
      return "-l";
    case Action::kTest:
      return "-t";
    case Action::kPipe:
      return "-p";
    case Action::kExtract:
      break;
  }
  return "";
}

}  // namespace

// The version in this text is written out separately from kVersionLine, so the two have to be
// changed together.
std::vector<std::string> UsageLines() {
  return {
      "",
      "PAKOUT 1.01  ZIP archive extractor",
      "Extracts the members of an archive into the current directory: stored,",
      "shrunk, reduced, imploded, deflated, deflate64, bzip2 and LZMA members,",
      "and those with the traditional encryption when the password is given.",
      "  MEMBER...              only the members whose path matches one of these",
      "                         patterns (* ? [...], any case, / and \\ alike)",
      "  -l, --list             list the members, write nothing",
      "      --json             with --list: one JSON document",
      "  -t, --test             decode the members and check their CRC, write nothing",
      "  -p, --pipe             the members' bytes to standard output",
      "  -d, --directory DIR    extract under DIR (made when missing)",
      "  -n, --keep-existing    leave a file that exists as it is",
      "  -o, --overwrite        replace files that exist (the default)",
      "  --password-file FILE   the password is the first line of FILE; without it",
      "                         PAKOUT asks on the terminal at the first encrypted",
      "                         member (an empty answer skips them)",
      "  --help, --version      this text; the version",
      "Free to copy and to pass on.",
      "",
      "Usage:  PakOut [OPTIONS] FILE[.zip] [MEMBER...]",
  };
}

// Works in two stages: the loop sorts arguments into options and plain words, stopping at the
// first fault, then the checks that need the whole line run on the result.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  Options& o = parsed.options;
  std::vector<std::string> plain;
  bool action_given = false;
  // Giving the same action twice is accepted, a different second one is not. action_given is
  // needed because o.action starts as kExtract: without it the very first -l would look like a
  // conflict.
  auto set_action = [&](Action a) -> bool {
    if (action_given && o.action != a) return false;
    action_given = true;
    o.action = a;
    return true;
  };
  const std::string kExclusive = "pakout: -l, -t and -p exclude one another";
  bool options_ended = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    // Anything shorter than two characters is a plain word, so a lone "-" or an empty argument can
    // be the archive or a pattern.
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      plain.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg[1] == '-') {
      // A long option, with its value after "=" or as the next argument.
      const size_t equals = arg.find('=');
      // Cut at the first "=" only: "--directory=a=b" gives the value "a=b". Without "=", equals is
      // npos and the name is the whole word.
      const std::string name = arg.substr(0, equals);
      std::optional<std::string> value;
      if (equals != std::string::npos) value = arg.substr(equals + 1);
      // A value after "=" wins, even an empty one. Otherwise the next argument is taken whatever
      // it looks like, and i moves on so that the outer loop does not read it again.
      auto take_value = [&]() -> bool {
        if (value) return true;
        if (i + 1 >= arguments.size()) return false;
        value = arguments[++i];
        return true;
      };
      const bool takes_value = name == "--directory" || name == "--password-file";
      const bool known = takes_value || name == "--help" || name == "--version" ||
                         name == "--list" || name == "--test" || name == "--pipe" ||
                         name == "--json" || name == "--keep-existing" || name == "--overwrite";
      if (!known) return Error("pakout: unknown option " + name);
      if (!takes_value && value) return Error("pakout: option " + name + " takes no value");
      // Returns at once: later arguments are not looked at, and the checks after the loop are
      // passed over, so no archive is needed.
      if (name == "--help") {
        parsed.outcome = Outcome::kHelp;
        return parsed;
      }
      if (name == "--version") {
        parsed.outcome = Outcome::kVersion;
        return parsed;
      }
      if (name == "--list") {
        if (!set_action(Action::kList)) return Error(kExclusive);
      } else if (name == "--test") {
        if (!set_action(Action::kTest)) return Error(kExclusive);
      } else if (name == "--pipe") {
        if (!set_action(Action::kPipe)) return Error(kExclusive);
      } else if (name == "--json") {
        o.json = true;
      } else if (name == "--keep-existing") {
        o.keep_existing = true;
      } else if (name == "--overwrite") {
        o.keep_existing = false;
      } else if (takes_value) {
        if (!take_value()) return Error("pakout: option " + name + " needs an argument");
        (name == "--directory" ? o.directory : o.password_file) = *value;
      }
      continue;
    }
    // Short options, joined or apart; -d takes the rest of the word or the
    // next argument.
    for (size_t k = 1; k < arg.size(); ++k) {
      const char c = arg[k];
      if (c == 'l' || c == 't' || c == 'p') {
        if (!set_action(c == 'l' ? Action::kList : c == 't' ? Action::kTest : Action::kPipe)) {
          return Error(kExclusive);
        }
      } else if (c == 'n') {
        o.keep_existing = true;
      } else if (c == 'o') {
        o.keep_existing = false;
      } else if (c == 'd') {
        // In "-nd out" the d ends its word, so the next argument is the directory; in "-dout" the
        // rest, "out", is.
        if (k + 1 < arg.size()) {
          o.directory = arg.substr(k + 1);
        } else if (i + 1 < arguments.size()) {
          o.directory = arguments[++i];
        } else {
          return Error("pakout: option -d needs an argument");
        }
        // The rest of the word has been used as the directory; going on would read its letters as
        // options.
        break;
      } else {
        return Error(std::string("pakout: unknown option -") + c);
      }
    }
  }
  // Checked only after the loop because options come in any order: "--json -l" is as good as "-l
  // --json".
  if (o.json && o.action != Action::kList) return Error("pakout: --json goes with --list only");
  if (o.directory && o.action != Action::kExtract) {
    return Error(std::string("pakout: -d does not go with ") + ActionOption(o.action));
  }
  // The empty text asks for the usage without naming a fault.
  if (plain.empty()) return Error("");
  o.archive = plain.front();
  o.members.assign(plain.begin() + 1, plain.end());
  return parsed;
}

}  // namespace pakout
