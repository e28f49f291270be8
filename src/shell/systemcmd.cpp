#include "shell/systemcmd.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>

#include "pools/system_builder.h"
#include "shell/cli.h"
#include "pools/system_verify.h"

namespace {

struct BadArgument {
  std::string message;
};

constexpr const char kNoMarks[] = "merkit puuttuvat (esimerkiksi \"1X2 1 X2\")";

// "1", "x2", "1X2", ...: each sign at most once, in any order.
uint8_t ParseGroup(const std::string& group) {
  uint8_t marks = 0;
  for (char c : group) {
    uint8_t bit = c == '1' ? pools::kSignHome : (c == 'x' || c == 'X') ? pools::kSignDraw : c == '2' ? pools::kSignAway : 0;
    if (bit == 0 || (marks & bit)) throw BadArgument{"virheellinen merkkiryhmä '" + group + "' (sallitut: 1, X, 2, 1X, 12, X2, 1X2)"};
    marks |= bit;
  }
  return marks;
}

void ParseMarks(const std::string& text, pools::SystemRequest& req) {
  std::istringstream in(text);
  std::string group;
  req.games = 0;
  while (in >> group) {
    if (req.games == pools::kGames) throw BadArgument{"enintään 13 peliä"};
    req.marks[req.games++] = ParseGroup(group);
  }
  if (req.games == 0) throw BadArgument{kNoMarks};
}

std::optional<int> ParseCount(const std::string& text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > pools::kGames) return std::nullopt;
  return value;
}

// "MIN-MAX" or a single count.
pools::SignLimit ParseLimit(const std::string& option, const std::string& text) {
  const size_t dash = text.find('-');
  auto min = ParseCount(text.substr(0, dash));
  auto max = dash == std::string::npos ? min : ParseCount(text.substr(dash + 1));
  if (!min || !max || *min > *max)
    throw BadArgument{option + ": virheellinen raja '" + text + "' (muoto MIN-MAX, 0..13)"};
  return {true, static_cast<uint8_t>(*min), static_cast<uint8_t>(*max)};
}

// The options in any order; the one other word is the marks.
pools::SystemRequest ParseArguments(const std::vector<std::string>& args) {
  pools::SystemRequest req;
  bool marks = false;
  std::vector<std::string> seen;  // the options given so far
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option.empty() || option[0] != '-') {
      if (marks) throw BadArgument{"ylimääräinen argumentti '" + option + "'"};
      ParseMarks(option, req);
      marks = true;
      continue;
    }
    if (option != "--guarantee" && option != "--x-count" && option != "--two-count")
      throw BadArgument{"tuntematon valitsin '" + option + "'"};
    if (std::find(seen.begin(), seen.end(), option) != seen.end()) throw BadArgument{option + " annettu kahdesti"};
    seen.push_back(option);
    if (++i >= args.size()) throw BadArgument{option + ": arvo puuttuu"};
    const std::string& value = args[i];
    if (option == "--guarantee") {
      if (value != "13" && value != "12" && value != "11" && value != "10")
        throw BadArgument{"--guarantee: sallitut arvot 13, 12, 11 ja 10, ei '" + value + "'"};
      req.guarantee = std::stoi(value);
    } else if (option == "--x-count") {
      req.draws = ParseLimit(option, value);
    } else {
      req.aways = ParseLimit(option, value);
    }
  }
  if (!marks) throw BadArgument{kNoMarks};
  return req;
}

}  // namespace

int RunSystemCommand(const std::vector<std::string>& args) {
  pools::SystemRequest req;
  try {
    req = ParseArguments(args);
  } catch (const BadArgument& bad) {
    return BadArguments("--system", bad.message);
  }
  const std::vector<pools::SystemRow> rows = pools::BuildSystem(req);
  if (rows.empty()) return BadArguments("--system", "yksikään rivi ei täytä merkkirajoja");
  if (!pools::VerifySystem(req, rows).Ok()) {
    std::fprintf(stderr, "pallo: --system: sisäinen virhe: järjestelmän takuu ei pidä\n");
    return 70;
  }
  return WriteOutput(pools::RowsText(rows, req.games), stdout, stderr, "--system");
}
