// dovrel-host's command line as a user meets it: each row runs the host
// beside this program with the given arguments and checks the exit status
// and a distinctive piece of what it printed (standard output and error
// together). On Windows the arguments reach the host as a UTF-16 command
// line, as from a console, so the rows with "µ" and the other non-ASCII
// texts check the whole way from the typed character to the output bytes.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include <stdexcept>

#include "hostkit/library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <climits>
#include <csignal>
// POSIX has the program declare environ itself. Both posix_spawn calls below pass it on, so the
// host runs with the environment of the test program, including whatever the loader takes from
// there to find libraries.
extern char **environ;
#endif

namespace {

namespace fs = std::filesystem;

// What one run left behind. The status is the host's exit code; 255 also stands for a process that
// could not be started, and on POSIX 128 plus the signal number for one that was killed. No row
// expects such a status.
struct Outcome {
    int status;
    std::string output;
};

// The kit gives the folder as UTF-8 bytes. Copied into a u8string they are taken as UTF-8 on every
// platform; a path made from the plain string would be read on Windows in the active code page,
// and a folder with non-ASCII letters might not be found.
fs::path program_folder()
{
    const std::string folder = hostkit::program_folder(); // UTF-8
    return fs::path(std::u8string(folder.begin(), folder.end()));
}

// A path as the UTF-8 text that the host takes as an argument.
std::string utf8_of(const fs::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

#ifdef _WIN32
// Turns UTF-8 into UTF-16. One wchar_t for each byte is room enough, as no UTF-8 sequence gives
// more units than it has bytes: "4.7µ" is 5 bytes and becomes 4 units, and a 4-byte character
// becomes 2. The resize then cuts the rest. An empty text makes the call return 0, which leaves
// the result empty.
std::wstring wide(const std::string &text)
{
    std::wstring out(text.size(), L'\0');
    out.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                   out.data(), static_cast<int>(out.size())));
    return out;
}

// One argument quoted so that CommandLineToArgvW gives it back as it is.
std::wstring quoted(const std::wstring &argument)
{
    // The quotes are written even around an empty argument, so it still reaches the host as an
    // argument of its own; the rows with empty values need that.
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count as escapes only in front of a quote. There each one is doubled and one
        // more escapes the quote, so one backslash before a quote is written as 2 * 1 + 1 = 3.
        // Before any other character the held-back run is written as it was.
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // A run at the end stands before the closing quote, so it is doubled without the extra one; a
    // folder ending in one backslash would otherwise escape that quote and swallow the next
    // argument.
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

// Starts the program with its standard output and error in the log, waits for its end and returns
// its exit code, or 255 when it could not be started. An empty folder leaves the child in the
// test's current folder.
int spawn(const fs::path &program, const std::vector<std::string> &arguments, const fs::path &log,
          const fs::path &folder)
{
    std::wstring command_line = quoted(program.wstring());
    for (const std::string &argument : arguments) command_line += L" " + quoted(wide(argument));
    // The handles must be inheritable, and CreateProcessW must be told TRUE for inheritance, or
    // the child would get standard handles that mean nothing in its own process.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // Standard input is the null device, so a host that reads it gets the end of the file at once
    // and cannot wait for a console.
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = file;
    startup.hStdError = file;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line it is given, so it gets the string's own
    // buffer and not c_str().
    const BOOL started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr,
                                        TRUE, 0, nullptr, folder.empty() ? nullptr : folder.c_str(),
                                        &startup, &process);
    DWORD status = 255;
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(file);
    CloseHandle(nothing);
    return static_cast<int>(status);
}
#else
// The same contract as the Windows spawn, with one addition: a child ended by a signal gives 128
// plus the signal number, as a shell reports it, so signal 11 reads as 139.
int spawn(const fs::path &program, const std::vector<std::string> &arguments, const fs::path &log,
          const fs::path &folder)
{
    // The strings are all in place before argv takes their addresses, because a later insertion
    // could move them. They must also stay alive until posix_spawn has returned. argv[0] is the
    // program path itself, which is what gets started.
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child performs these in the order added: standard output must be opened on the log
    // before standard error is made a duplicate of it, and the folder changes last, so the log
    // path is resolved from the test's folder. The duplicate shares the file position, which keeps
    // the two streams in writing order.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child = 0;
    const int error = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // After a failed start there is no child, so the test of error comes first and waitpid is not
    // called with pid 0, which would wait for any child in the process group.
    if (error != 0 || waitpid(child, &status, 0) != child) return 255;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

// The folder the rows write into, beside this program.
const fs::path &scratch()
{
    static const fs::path folder = program_folder() / "host-cli-scratch";
    return folder;
}

// Runs the host beside this program once and returns when it has ended. The arguments go over as
// they are: the marks "@" and "%" are expanded by the row test, not here.
Outcome run_host(const std::vector<std::string> &arguments, const fs::path &folder = {})
{
#ifdef _WIN32
    const fs::path program = program_folder() / "dovrel-host.exe";
#else
    const fs::path program = program_folder() / "dovrel-host";
#endif
    // A file of its own for each run: a run's output stays there to look at.
    static int runs = 0;
    // The counter goes up before its use, so the first run writes output-1.txt. It lives in this
    // process, so a new start of the test program numbers from 1 again and writes over earlier
    // logs of the same number.
    const fs::path log = scratch() / ("output-" + std::to_string(++runs) + ".txt");
    const int status = spawn(program, arguments, log, folder);
    std::ifstream file(log, std::ios::binary);
    std::string output(std::istreambuf_iterator<char>(file), {});
    // Line ends as a Windows program writes them to a file: CR LF.
    std::erase(output, '\r');
    return {status, output};
}

// "@" leads a path in the scratch folder; "%" a module beside this
// program, named without the platform's suffix ("%Resist" for the kit's
// one-variant family, "%resistor-module/Resist" for the example's
// two-variant resistors).
struct Row {
    // Becomes the last part of the test's name, so it must be unique among the rows and made of
    // letters, digits and underscores.
    const char *name;
    std::vector<std::string> arguments;
    int status;
    // Searched for anywhere in the output, so a row pins the place with ^ or $ itself. The dot
    // does not match a line end, hence (.|\\n)* where a row skips over lines, and a literal dot,
    // bracket or plus sign needs its backslash, doubled in the C++ literal.
    const char *shows;            // a regular expression the output contains
    // Often proves that a refused command stopped before its work: a row that hides "t \\(s\\)"
    // fails if the heading of a run's table was printed. With nullptr nothing is checked.
    const char *hides = nullptr;  // one it must not contain
    const char *folder = nullptr; // the scratch subfolder it runs in
};

#ifdef _WIN32
// Ends the file names that "%" arguments expand to, and those of the rows that give a bare module
// name. As constexpr it has its value before the row table is built at start-up.
constexpr const char *library_suffix = ".dll";
#else
constexpr const char *library_suffix = ".so";
#endif

// Exit status: 0 success, 1 a failed operation, 2 a wrong command line.
const Row rows[] = {
    // Help and version.
    {"Help", {"--help"}, 0, "Usage: dovrel-host .*\\n(.|\\n)*simulate"},
    {"CommandHelp", {"check", "--help"}, 0, "VARIANT"},
    {"SimulateHelp", {"simulate", "--help"}, 0, "--resistance"},
    {"Version", {"--version"}, 0, "dovrel-host [0-9]+\\.[0-9]+"},

    // The completion script and the manual page, from the definitions.
    {"CompletionScript", {"--generate-completion"}, 0,
     "\\n    simulate\\) words=\"[^\"]*--until-destroyed[^\"]*--csv-interval[^\"]*\\$global\""},
    {"ManualPage", {"--generate-manual"}, 0,
     "^\\.TH DOVREL\\\\-HOST 1 [^\\n]*\\n\\.SH NAME\\n"},
    {"ManualPageCommands", {"--generate-manual"}, 0,
     "\\.SS simulate\\ncharge a polarized capacitor[^\\n]*\\n"},
    {"GeneratorsHiddenFromHelp", {"--help"}, 0, "--quiet", "generate"},

    // Commands, options and their values.
    {"NoCommand", {}, 2, "no command given"},
    {"UnknownCommand", {"frobnicate"}, 2, "unknown command \"frobnicate\"; the commands are"},
    {"UnknownOption", {"simulate", "--capacitence", "1u"}, 2, "unknown option \"--capacitence\""},
    {"MissingValue", {"bitmaps", "--out"}, 2, "--out: 1 required DIR missing"},
    {"StrayArgument", {"identity", "extra"}, 2, "unexpected argument \"extra\""},
    {"VariantNotANumber", {"check", "abc", "10µ;0;E24;"}, 2, "\"abc\" is not a variant"},
    {"VariantOutOfRange", {"check", "3", "10µ;0;E24;"}, 2, "\"3\" is not a variant"},
    {"MissingList", {"check", "0"}, 2, "LIST is required"},
    {"CapacityNotANumber", {"check", "0", "1;", "--capacity", "xyz"}, 2,
     "--capacity: \"xyz\" is not a finite number"},
    {"CapacityNotWhole", {"check", "0", "1;", "--capacity", "2.5"}, 2,
     "--capacity: 2.5 is not a whole number"},
    {"LanguageZero", {"--lang", "0", "identity"}, 2, "--lang: \"0\" is not a language"},
    {"LanguageUnknown", {"identity", "--lang", "99"}, 2, "the codes are 1 Arabic, 4 Chinese"},
    {"LanguageBeyond16Bits", {"catalogue", "--lang", "65548"}, 2, "\"65548\" is not a language"},
    {"LanguageText", {"catalogue", "--lang", "abc"}, 2, "\"abc\" is not a language"},

    // Numbers in engineering notation, through the conversion library.
    {"EngineeringNotation", {"simulate", "--resistance", "2.2k", "--duration", "10m"}, 0,
     "R 2\\.2 kΩ, RC 22 ms, step 22 µs, 455 steps"},
    {"NegativeSource", {"simulate", "--source", "-10", "--duration", "1m"}, 0,
     "source -10 V"},
    {"SourceNaN", {"simulate", "--source", "nan"}, 2, "--source: \"nan\" is not a finite number"},
    {"SourceInfinite", {"simulate", "--source", "inf"}, 2, "--source: \"inf\" is not a finite"},
    {"SourceOverflow", {"simulate", "--source", "1e400"}, 2, "\"1e400\" is not a finite number"},
    {"NegativeResistance", {"simulate", "--resistance", "-1k"}, 2,
     "--resistance: -1k must be greater than 0"},
    {"ZeroStep", {"simulate", "--step", "0"}, 2, "--step: 0 must be greater than 0"},
    {"NegativeTolerance", {"simulate", "--tolerance", "-1"}, 2, "--tolerance: -1 must not be"},
    {"EveryNotWhole", {"simulate", "--every", "2.5"}, 2, "--every: 2.5 is not a whole number"},

    // Bounded runs: refused before the run, with the step count.
    {"TinyStep", {"simulate", "--step", "1e-30"}, 2,
     "5e28 steps \\(--duration 50 ms / --step 1e-30\\)", "t \\(s\\)"},
    {"HugeRun", {"simulate", "--duration", "1e9", "--step", "1e-9"}, 2,
     "1e18 steps \\(--duration 1e9 / --step 1e-9\\); a run takes at most 1000000000 steps"},

    // Non-ASCII arguments and output.
    {"CheckRounds", {"check", "0", "4.8µ;50;E12;"}, 0,
     "\\* Capacitor +F +4\\.8µ +4\\.7µ +rounded to 4\\.7µ F\\n +Max\\. voltage +V +50 +50 +kept\\n"
     " +Serie +E12 +E12 +kept"},
    {"CheckKeepsTheList", {"check", "0", "10.5µ;0;E24;"}, 0, "typed: +10\\.5µ;0;E24;\\n"},
    {"CheckDefaults", {"check", "1", "abc;-5;E7;junk"}, 0,
     "not a number: default 10µ F(.|\\n)*refused: default 0 V(.|\\n)*not a name the module "
     "takes: default E24(.|\\n)*\"junk\" after the last"},
    {"CheckTooFewItems", {"check", "2", "10µ;0;E24;"}, 0, "3 items: variant 2 uses 4"},
    {"SimulateMicro", {"simulate", "--capacitance", "4.7µ", "--duration", "1m"}, 0,
     "C = 4\\.7 µF"},
    {"SimulateReplacedValue", {"simulate", "--capacitance", "xyz", "--duration", "1m"}, 2,
     "--capacitance: \"xyz\" is not taken by the module: not a number: default 10µ",
     "t \\(s\\)"},
    {"FrenchOutput", {"--lang", "12", "catalogue"}, 0, "family: Capacités"},
    {"JapaneseOutput", {"--lang", "17", "demo", "--out", "@"}, 0, "能力Cap1（Ⅴ）が破壊されている"},
    {"NonAsciiFolder", {"bitmaps", "--out", "@/Bilder-µ"}, 0, "Bilder-µ.palette-variable\\.png"},
    {"PrintExplainsColumns", {"print"}, 0,
     "line +first second\\n 0  Components Dovrel: Capacitors: +-1\\.0 +-1\\.0\\n(.|\\n)*\\n"
     "first: -1\\.0 on the heading line, 0\\.0 on each line below it; second: -1\\.0 on every"},
    {"QuietPrint", {"-q", "print"}, 0, "^ 0  Components Dovrel", "first:"},
    {"IdentityJson", {"identity", "--json"}, 0,
     "^\\{\"description\":\"Composant Capacite\",\"author\":\"DVL\",\"version\":\"V16\\.0\","
     "\"web address\":\"[^\"]+\",\"module\":\"Dovrel\"\\}\\n$"},
    {"CatalogueJson", {"--lang", "25", "catalogue", "--json"}, 0,
     "^\\{\"family\":\"Потенциал\",\"variants\":\\[\\{\"variant\":0,\"name\":\"Простой\","
     "\"parameters\":\\[\\{\"name\":\"потенциал\",\"type\":\"ft\",\"default\":\"10µ\",\"unit\":\"F\"\\}"},
    {"CheckJson", {"check", "--json", "1", "abc;0;E24;"}, 0,
     "^\\{\"variant\":1,\"variant_name\":\"Polarity capacitor\",[^\\n]*\"items\":\\[\\{\"parameter\":"
     "\"Capacitor\",\"unit\":\"F\",\"typed\":\"abc\",\"returned\":\"10µ\",\"note\":\"not a number: default 10µ F\","
     "\"replaced\":true\\}[^\\n]*\"replaced\":true\\}\\n$"},
    {"QuietBitmaps", {"-q", "bitmaps", "--out", "@/quiet"}, 0, "^$"},

    // Non-Latin scripts, in the module's texts and in file names.
    {"CyrillicCatalogue", {"--lang", "25", "catalogue"}, 0, "family: Потенциал\\n\\nvariant 0: Простой"},
    {"CyrillicCheck", {"--lang", "25", "check", "0", "4.7µ;50;E12;"}, 0,
     "variant 0 \\(Простой\\)(.|\\n)*Высокое напряжение +[^ ]+ +50 +50 +kept"},
    {"HebrewCatalogue", {"--lang", "13", "catalogue"}, 0, "family: קבלים\\n\\nvariant 0: פשוט"},
    {"ArabicCatalogue", {"--lang", "1", "catalogue"}, 0, "family: القدرات\\n\\nvariant 0: بسيطة"},
    {"ChineseCatalogue", {"--lang", "4", "catalogue"}, 0, "family: 能力\\n\\nvariant 0: 簡單"},
    {"CyrillicFolder", {"bitmaps", "--out", "@/Картинки"}, 0, "Картинки.palette-family\\.png"},
    {"HebrewPlotName", {"simulate", "--plot", "@/גרף.svg", "--duration", "1m"}, 0,
     "plot +[^\\n]*גרף\\.svg"},
    {"ArabicCsvName", {"simulate", "--csv", "@/نتائج.csv", "--duration", "1m"}, 0,
     "csv +[^\\n]*نتائج\\.csv"},
    {"ChineseCsvName", {"simulate", "--csv", "@/结果/運行.csv", "--duration", "1m"}, 0,
     "csv +[^\\n]*结果.運行\\.csv"},

    // Files and libraries: status 1, with the system's reason, before the work.
    {"CsvFolderImpossible", {"simulate", "--csv", "@/a-file/run.csv"}, 1,
     "cannot create the folder [^\\n]*a-file: ", "t \\(s\\)"},
    {"PlotFolderImpossible", {"simulate", "--plot", "@/a-file/deeper/run.svg"}, 1,
     "cannot create the folder [^\\n]*deeper: ", "t \\(s\\)"},
    {"DemoFolderImpossible", {"demo", "--out", "@/a-file/pictures"}, 1,
     "cannot create the folder [^\\n]*pictures: ", "== 1\\."},
    {"BitmapsFolderImpossible", {"bitmaps", "--out", "@/a-file"}, 1, "cannot create the folder"},
    {"ModuleMissing", {"--module", "@/none.dll", "identity"}, 1,
     "cannot load the module [^\\n]*none\\.dll: ."},
    {"UnitconvMissing", {"--unitconv", "@/none.dll", "check", "0", "10µ;0;E24;"}, 1,
     "cannot load the conversion library [^\\n]*none\\.dll: .", "returned"},
    {"UnitconvNamedMustLoad", {"--unitconv", "@/none.dll", "identity"}, 1,
     "cannot load the conversion library [^\\n]*none\\.dll: .", "module +Dovrel"},
    {"UnitconvNotNeeded", {"identity"}, 0, "module +Dovrel"},

    // Typed values: taken with their units, refused when the module would
    // put its default in their place, reported when rounded.
    {"CapacitanceWithUnit", {"simulate", "--capacitance", "4.7uF", "--duration", "1m"}, 0,
     "C = 4\\.7 µF"},
    {"CapacitanceNegative", {"simulate", "--capacitance", "-1µ"}, 2,
     "--capacitance: \"-1µ\" is not taken by the module: refused: default 10µ F", "t \\(s\\)"},
    {"MaxVoltageWithUnit", {"simulate", "--max-voltage", "50V", "--source", "63.5V"}, 0,
     "limit 50 V(.|\\n)*summary +destroyed by over-voltage at t = 15\\.5 ms with V = \\+50\\.0"},
    {"MaxVoltageNegative", {"simulate", "--max-voltage", "-5"}, 2,
     "--max-voltage: \"-5\" is not taken by the module: refused: default 0 V"},
    {"SeriesUnknown", {"simulate", "--series", "E7"}, 2,
     "--series: \"E7\" is not taken by the module: not a name the module takes: default E24"},
    {"SimulateRounds", {"simulate", "--capacitance", "4.8µF", "--series", "E12", "--duration", "1m"},
     0, "\\* Capacitor +F +4\\.8µ +4\\.7µ +rounded to 4\\.7µ F(.|\\n)*C = 4\\.7 µF"},
    {"CircuitWithUnits", {"simulate", "--resistance", "2.2kΩ", "--source", "5 V", "--step", "22µs",
                          "--duration", "10ms"}, 0,
     "source 5 V, R 2\\.2 kΩ, RC 22 ms, step 22 µs, 455 steps"},
    {"ResistanceInOhm", {"simulate", "--resistance", "1kohm", "--duration", "1m"}, 0, "R 1 kΩ"},
    {"SourceWrongUnit", {"simulate", "--source", "10A"}, 2,
     "--source: \"10A\" is not a finite number"},
    {"ToleranceInPercent", {"simulate", "--max-voltage", "50", "--source", "63.5",
                            "--tolerance", "1%"}, 0, "\\(within 1 %\\)"},
    {"CheckStrictReplaced", {"check", "--strict", "1", "abc;0;E24;"}, 1,
     "\\* Capacitor +F +abc +10µ +not a number: default 10µ F(.|\\n)*1 item replaced by its default"},
    {"CheckStrictRounded", {"check", "--strict", "0", "4.8µ;50;E12;"}, 0, "rounded to 4\\.7µ F",
     "replaced by"},

    // Output files.
    {"CsvToStandardOutput", {"simulate", "--csv", "-", "--csv-every", "1000"}, 0,
     "(^|\\n)t \\(s\\),V \\(V\\),I \\(A\\)\\n(.|\\n)*\\n0,0,0\\.01\\n(.|\\n)*\\n0\\.01,6\\.3[0-9]*,"
     "0\\.003[0-9]*\\n"},
    {"CsvFolderCreated", {"simulate", "--csv", "@/made/for/run.csv", "--plot", "@/made/run.svg"},
     0, "csv +[^\\n]*made.for.run\\.csv\\nplot +[^\\n]*made.run\\.svg"},
    {"SameFileTwice", {"simulate", "--csv", "@/same.csv", "--plot", "@/./same.csv"}, 2,
     "--csv and --plot name the same file", "t \\(s\\)"},
    {"StandardOutputTwice", {"simulate", "--csv", "-", "--plot", "-"}, 2,
     "--csv and --plot name the same file, -"},
    {"JsonWithFileOnStandardOutput", {"simulate", "--csv", "-", "--json"}, 2,
     "--json and a file on standard output"},
    {"CsvEveryWithoutCsv", {"simulate", "--csv-every", "10"}, 2, "no --csv is given"},
    {"CsvEveryAndInterval", {"simulate", "--csv", "@/x.csv", "--csv-every", "10",
                             "--csv-interval", "1ms"}, 2, "excludes"},
    {"CsvIntervalNegative", {"simulate", "--csv", "@/x.csv", "--csv-interval", "-1ms"}, 2,
     "--csv-interval: -1ms must be greater than 0"},

    // Warnings and the summary.
    {"CoarseStepWarns", {"simulate", "--step", "5m", "--max-voltage", "50", "--source", "63.5"}, 0,
     "warning: the step 5 ms is coarser than RC/20 = 500 µs: the stepped curve rises 23\\.3 % "
     "slower than the exact one, so the destruction is expected at 20 ms instead of 15\\.48 ms "
     "\\(29\\.2 % late\\)"},
    {"FineStepNoWarning", {"simulate", "--max-voltage", "50", "--source", "63.5"}, 0, "summary",
     "warning"},
    {"RunEndsBeforeCrossing", {"simulate", "--source", "50.1", "--max-voltage", "50"}, 0,
     "warning: the run ends at 50 ms, before the limit 50 V is crossed at t = -RC ln\\(1 - "
     "50/50\\.1\\) = 62\\.17 ms; --duration 62\\.2ms reaches it(.|\\n)*summary +no destruction"},
    {"SuggestedDurationReaches", {"simulate", "--source", "50.1", "--max-voltage", "50",
                                  "--duration", "62.2ms"}, 0,
     "summary +destroyed by over-voltage at t = 62\\.2 ms", "warning"},
    {"UntilDestroyed", {"simulate", "--source", "50.1", "--max-voltage", "50", "--until-destroyed"},
     0, "summary +destroyed by over-voltage at t = 62\\.2 ms with V = \\+50(\\.0[0-9]*)? V", "warning"},
    {"UntilDestroyedReversed", {"simulate", "--source", "-1", "--until-destroyed"}, 0,
     "summary +destroyed by reverse polarity at t = 10 µs"},
    {"UntilDestroyedNever", {"simulate", "--until-destroyed", "--max-voltage", "50"}, 2,
     "--until-destroyed: the module never reports a destruction here: the source 10 V does not "
     "exceed the limit 50 V"},
    {"UntilDestroyedAndDuration", {"simulate", "--until-destroyed", "--duration", "1"}, 2,
     "excludes"},
    {"PolaritySummary", {"simulate", "--source", "-10"}, 0,
     "\\(polarity\\)9\\.99e-3;(.|\\n)*summary +destroyed by reverse polarity at t = 10 µs with "
     "V = -9\\.99001 mV"},
    {"BothCauses", {"simulate", "--source", "-63.5", "--max-voltage", "50", "--until-destroyed"}, 0,
     "summary +destroyed by reverse polarity at t = 10 µs"},
    {"Quiet", {"-q", "simulate", "--max-voltage", "50", "--source", "63.5"}, 0,
     "^summary +destroyed by over-voltage[^\\n]*\\nRC curve[^\\n]*\\n$"},
    {"SimulateJson", {"simulate", "--max-voltage", "50", "--source", "63.5", "--json"}, 0,
     "^\\{\"capacitance\":1(\\.0*1)?e-05,[^\\n]*\"outcome\":\"destroyed\",\"cause\":"
     "\"over-voltage\",\"destruction_text\":\"Capacitor Cap1 was destroyed \\(V\\) 5\\.00e1;\""
     "[^\\n]*\"analytic_crossing\":0\\.0154[0-9]*,[^\\n]*\\}\\n$"},
    {"DestructionWithinTolerance", {"simulate", "--max-voltage", "50", "--source", "63.5",
                                    "--tolerance", "1"}, 0, "\\(within 1 %\\)"},
    {"DestructionOutsideTolerance", {"simulate", "--max-voltage", "50", "--source", "63.5",
                                     "--step", "1m", "--tolerance", "1"}, 1, "\\(outside 1 %\\)"},

    // Any module's family: the example's two resistors and the kit's one.
    {"ResistorCatalogue", {"--module", "%resistor-module/Resist", "catalogue"}, 0,
     "^family: Resistors\\n\\nvariant 0: Carbon film\\n(.|\\n)*\\nvariant 1: Metal film\\n"
     "(.|\\n)*Series +st +E96 *\\n$"},
    {"ResistorCheckExplainsEachItem", {"--module", "%resistor-module/Resist", "check", "1", "abc;2;E7;"},
     0, "variant 1 \\(Metal film\\)(.|\\n)*\\* Resistance +Ω +abc +1k +not a number: default 1k Ω\\n"
     " +Power rating +W +2 +2 +kept\\n +\\* Series +E7 +E96 +not a name the module takes: default E96"},
    {"ResistorVariants", {"--module", "%resistor-module/Resist", "check", "2", "1k;"}, 2,
     "\"2\" is not a variant of Resistors: 0 Carbon film, 1 Metal film"},
    {"ResistorBitmaps", {"--module", "%resistor-module/Resist", "bitmaps", "--out", "@/resistor"}, 0,
     "palette-family\\.png\\n[^\\n]*palette-carbon-film\\.png\\n[^\\n]*palette-metal-film\\.png\\n$"},
    {"ResistorPrint", {"--module", "%resistor-module/Resist", "print"}, 0,
     " 0  Components Resist: Resistors: +-1\\.0 +-1\\.0\\n 1  Carbon film +0\\.0 +-1\\.0\\n"
     " 2  Metal film +0\\.0 +-1\\.0\\n 3  Resist "},
    {"ResistorDemo", {"--module", "%resistor-module/Resist", "demo", "--out", "@/resistor-demo"}, 0,
     "Placing a part of variant 1, Metal film(.|\\n)*this host's transient charges the polarized "
     "capacitor[^\\n]*none for this part"},
    {"OneVariantCatalogue", {"--module", "%Resist", "catalogue"}, 0,
     "^family: Resistors\\n\\nvariant 0: Fixed\\n[^\\n]*\\n +Resistance +ft +1k +Ω\\n$"},
    {"OneVariantCheck", {"--module", "%Resist", "check", "0", "2k2;"}, 0,
     "Resistance +Ω +2k2 +2k2 +kept"},
    {"OneVariantBitmapsLacksAPicture", {"--module", "%Resist", "bitmaps", "--out", "@/one-variant"}, 1,
     "palette-family\\.png\\n[^\\n]*the module gives no palette picture 1 \\(palette-fixed\\)"},
    {"OneVariantPrint", {"--module", "%Resist", "print"}, 0, " 0  Parts: Resistors\\. +-1\\.0"},
    {"SimulateNeedsACapacitor", {"--module", "%resistor-module/Resist", "simulate"}, 1,
     "simulate charges a polarized capacitor: variant 1 with a capacitance in F and a voltage "
     "limit in V as its first items, which Resistors does not offer"},

    // Several modules, each registered on its own.
    {"TwoFamiliesInOneCatalogue", {"--module", "%Dovrel", "--module", "%resistor-module/Resist",
                                   "catalogue"}, 0,
     "^== [^\\n]*Dovrel[^\\n]*\\nfamily: Capacitors\\n(.|\\n)*\\n== [^\\n]*Resist[^\\n]*\\n"
     "family: Resistors\\n\\nvariant 0: Carbon film"},
    {"TwoFamiliesJson", {"--module", "%Dovrel", "--module", "%Resist", "catalogue", "--json"}, 0,
     "^\\[\\{\"family\":\"Capacitors\"[^\\n]*\\},\\{\"family\":\"Resistors\"[^\\n]*\\]\\n$"},
    {"TwoIdentities", {"--module", "%Dovrel", "--module", "%Resist", "-q", "identity"}, 0,
     "module +Dovrel\\n(.|\\n)*module +Resist\\n"},
    {"OneModuleCommand", {"--module", "%Dovrel", "--module", "%Resist", "check", "0", "1k;"}, 2,
     "--module is given 2 times; check works on one module"},

    // Faults an engineer found: each is a clear failure or refusal now.
    {"NotFiniteCircuit", {"simulate", "--capacitance", "1e308", "--resistance", "1e308", "--csv",
                          "@/not-finite.csv", "--json"}, 1,
     "RC = 1e\\+308 Ω × 1e\\+308 F is beyond the range of numbers: no run", "outcome|inf|nan"},
    {"NotFiniteStep", {"simulate", "--capacitance", "1e308", "--resistance", "1e-307", "--step",
                       "1000", "--duration", "2000", "--csv", "@/not-finite-step.csv",
                       "--plot", "@/not-finite-step.svg"}, 1,
     "step 1 gives the current inf A, not a finite number: the run stops with nothing written",
     "summary"},
    {"EmptyCapacitance", {"simulate", "--capacitance", ""}, 2,
     "--capacitance: an empty value; leave the option out for its default", "t \\(s\\)"},
    {"EmptyMaxVoltage", {"simulate", "--max-voltage", "", "--source", "63.5"}, 2,
     "--max-voltage: an empty value", "t \\(s\\)"},
    {"EmptyCsvPath", {"simulate", "--csv", ""}, 2, "--csv: an empty value"},
    {"EmptyPlotPath", {"simulate", "--plot", ""}, 2, "--plot: an empty value"},
    {"EmptyModulePath", {"--module", "", "identity"}, 2, "--module: an empty value"},
    {"DurationBelowOneStep", {"simulate", "--duration", "1ns"}, 2,
     "--duration 1ns is shorter than one step, 10 µs \\(RC/1000\\)", "t \\(s\\)"},
    {"DurationBelowTheGivenStep", {"simulate", "--duration", "1u", "--step", "2u"}, 2,
     "--duration 1u is shorter than one step, 2 µs \\(--step 2u\\)"},
    {"HugeStepInEngineeringNotation", {"simulate", "--step", "1e300"}, 0,
     "the step [0-9.e+]+ h is coarser than RC/20 = 500 µs: the stepped curve rises [0-9.]+e\\+[0-9]+ % "
     "slower", "[0-9]{12}"},
#ifdef _WIN32
    {"LetterCaseIsOneFile", {"simulate", "--csv", "@/case.csv", "--plot", "@/CASE.CSV"}, 2,
     "--csv and --plot name the same file"},
#else
    {"LetterCaseIsTwoFiles", {"simulate", "--csv", "@/case.csv", "--plot", "@/CASE.CSV",
                              "--duration", "1m"}, 0, "summary"},
    {"StandardOutputByItsPath", {"simulate", "--csv", "/dev/stdout", "--json"}, 2,
     "--json and a file on standard output"},
    {"StandardOutputTwiceByPath", {"simulate", "--csv", "/dev/stdout", "--plot", "-"}, 2,
     "--csv and --plot name the same file, /dev/stdout and -"},
#endif
    {"InductorFamily", {"--module", "%Induct", "check", "1", "abc;2;"}, 0,
     "variant 1 \\(Ferrite core\\)(.|\\n)* Inductance +H +abc +abc +kept"},

    // Where a bare module name is looked for: the current folder first,
    // then beside the program; the loader's reason when none loads.
    {"ModuleInTheCurrentFolder", {"--module", std::string("Dovrel") + library_suffix, "catalogue"}, 0,
     "family: Resistors", nullptr, "own-module"},
    {"ModuleBesideTheProgram", {"--module", std::string("Dovrel") + library_suffix, "catalogue"}, 0,
     "family: Capacitors", nullptr, "no-module"},
    {"ModuleNowhere", {"--module", std::string("MyDovrel") + library_suffix, "identity"}, 1,
     "cannot load the module [^\\n]*MyDovrel[^\\n]*: [^\\n]+ \\(looked for in the current folder, "
     "then beside the program as [^\\n]*MyDovrel", nullptr, "no-module"},
};

// Carries the rows above through TEST_P and also serves the TEST_F cases below, which use its
// set-up but must not call GetParam, as they have no row.
class HostCommandLine : public testing::TestWithParam<Row> {
protected:
    // Prepares the folder that the rows refer to. GoogleTest counts the rows
    // (Rows/HostCommandLine) and the TEST_F cases (HostCommandLine) as two suites, so this runs
    // before each of them and clears the folder both times.
    static void SetUpTestSuite()
    {
        // What an earlier run left; a file that cannot go is overwritten.
        std::error_code ignored;
        fs::remove_all(scratch(), ignored);
        fs::create_directories(scratch());
        // A plain file where the rows ending in FolderImpossible ask for a folder: creating a
        // folder at or below it has to fail. The temporary stream closes the file at the end of
        // the statement.
        std::ofstream(scratch() / "a-file") << "not a folder\n";
        // A folder with a module of its own under the default module's
        // name (the example's resistors), and one without any.
        fs::create_directories(scratch() / "own-module");
        // Stays empty, so a bare module name is not found in it and the host has to go on to the
        // folder beside the program.
        fs::create_directories(scratch() / "no-module");
        // (Wine may still hold the copy that an earlier suite's programs
        // loaded, so that it can be neither removed nor overwritten; then
        // it is kept when it is the same module.)
        const fs::path module = program_folder() / "resistor-module" / (std::string("Resist") + library_suffix);
        // The resistors under the name of the default module: the row run in own-module can show
        // "family: Resistors" only if the host took this copy before the capacitors beside the
        // program.
        const fs::path copy = scratch() / "own-module" / (std::string("Dovrel") + library_suffix);
        // The order matters: fs::file_size and fs::last_write_time throw for a file that is not
        // there, so the existence is asked first. An equal size and a time no older than the
        // source count as the same module, and the copy is left alone.
        if (!fs::exists(copy) || fs::file_size(copy) != fs::file_size(module) ||
            fs::last_write_time(copy) < fs::last_write_time(module)) {
            // Copied as bytes: the Windows build's fs::copy_file has been
            // seen to report "File exists" for a copy it was to overwrite.
            std::ifstream in(module, std::ios::binary);
            std::ofstream out(copy, std::ios::binary | std::ios::trunc);
            out << in.rdbuf();
            if (!in || !out) throw std::runtime_error("cannot copy " + module.string() + " to " + copy.string());
        }
    }
};

// Expands the marks in a row's arguments, runs the host and holds the outcome against the row. The
// checks are EXPECTs, so one run reports all that is wrong, each with the whole output.
TEST_P(HostCommandLine, StatusAndMessage)
{
    const Row &row = GetParam();
    std::vector<std::string> arguments;
    for (std::string argument : row.arguments) {
        // The test for an empty text guards the look at its first character; rows with an empty
        // value must pass it on unchanged. Only the first character counts as a mark, so "1%"
        // stays a percentage. "@" alone gives the scratch folder, "@/made/run.svg" a file below
        // it, and "%Resist" becomes Resist.dll or Resist.so beside this program.
        if (!argument.empty() && argument[0] == '@')
            argument = utf8_of(scratch()) + argument.substr(1);
        else if (!argument.empty() && argument[0] == '%')
            argument = utf8_of(program_folder() / argument.substr(1)) + library_suffix;
        arguments.push_back(argument);
    }
    // The null test comes before the join, since a path cannot be made from a null pointer; the
    // empty path leaves the host where the test runs.
    const Outcome outcome =
        run_host(arguments, row.folder != nullptr ? scratch() / row.folder : fs::path());
    EXPECT_EQ(outcome.status, row.status) << outcome.output;
    EXPECT_TRUE(std::regex_search(outcome.output, std::regex(row.shows)))
        << "expected /" << row.shows << "/ in:\n"
        << outcome.output;
    if (row.hides != nullptr) {
        EXPECT_FALSE(std::regex_search(outcome.output, std::regex(row.hides)))
            << "unexpected /" << row.hides << "/ in:\n"
            << outcome.output;
    }
}

// Gives each row a test name such as Rows/HostCommandLine.StatusAndMessage/TinyStep, by which a
// filter can run it alone.
INSTANTIATE_TEST_SUITE_P(Rows, HostCommandLine, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<Row> &info) { return info.param.name; });

// dovrel-host run on a netlist of its own: each row writes its netlist
// into the scratch folder as NAME.cir and runs it; an error names the
// file, the line and the column (2 for the netlist, 1 for the run).
struct NetlistRow {
    // Names both the test and the netlist file, which is why the error texts expected below begin
    // with it, as in NoTran.cir:3:1.
    const char *name;
    const char *netlist;
    // 2 when the netlist or an option is refused, 1 when the netlist reads well but the run fails,
    // as with floating nodes, and 0 for a complete run.
    int status;
    const char *shows;
    std::vector<std::string> options = {};
};

// The expected figures follow from the circuits. In Measured RC is 1k * 10u = 10 ms, so 50 V of
// 63.5 V is reached at -RC ln(1 - 50/63.5) = 15.48 ms, and the 10 µs steps give 15.4912 ms.
// SweepTable has RC 1 ms and 2 ms, hence about 1.55 ms and 3.10 ms. VariantByName charges for a
// tenth of its RC: 1 V * (1 - e^-0.1) = 95.16 mV. Continued puts 2 V across 1k, which gives 2 mA.
const NetlistRow netlist_rows[] = {
    {"UnknownElement", "t\nQ1 a b c\n.tran 1u 1m\n", 2,
     "UnknownElement.cir:2:1: expected an element: R, C, L, V, I or U \\(a module's part\\), or a "
     "line such as .tran; found \"Q1\""},
    {"MissingValue", "t\nV1 a 0 1\nR1 a 0\n.tran 1u 1m\n", 2,
     "MissingValue.cir:3:7: expected the resistance \\(a number or a \\{braced expression\\}\\), "
     "found the end of the line"},
    {"NotANumber", "t\nV1 a 0 1\nR1 a 0 1x2\n.tran 1u 1m\n", 2,
     "NotANumber.cir:3:8: expected the resistance .*found \"1x2\""},
    {"NoTran", "t\nV1 a 0 1\nR1 a 0 1k\n", 2, "NoTran.cir:3:1: expected a .tran line"},
    {"UnknownParameter", "t\n.param R=1k\nV1 a 0 1\nR1 a 0 {2*Rx}\n.tran 1u 1m\n", 2,
     "UnknownParameter.cir:4:11: unknown parameter \"rx\"; the parameters are r"},
    {"ExpressionSyntax", "t\nV1 a 0 1\nR1 a 0 {2*(1k}\n.tran 1u 1m\n", 2,
     "ExpressionSyntax.cir:3:14: expected \"\\)\", found the end"},
    {"UnknownNode", "t\nV1 a 0 1\nR1 a 0 1k\n.tran 1u 1m\n.print tran V(nope)\n", 2,
     "UnknownNode.cir:5:13: expected a node of the circuit; \"nope\" is none; the nodes are 0, a"},
    {"UnknownCurrent", "t\nV1 a 0 1\nR1 a 0 1k\n.tran 1u 1m\n.meas tran x MAX I(R9)\n", 2,
     "UnknownCurrent.cir:5:18: expected an element of the circuit; \"R9\" is none; the elements "
     "are V1, R1"},
    {"UnknownModule", "t\nV1 a 0 1\nU1 a 0 Nomod 1 \"1u;\"\n.tran 1u 1m\n", 2,
     "UnknownModule.cir:3:8: expected a module's file stem; \"Nomod\" is not loaded \\(loaded: "
     "Dovrel\\) and Nomod\\.(so|dll) is not in "},
    {"UnknownVariant", "t\nV1 a 0 1\nU1 a 0 Dovrel 7 \"1u;\"\n.tran 1u 1m\n", 2,
     "UnknownVariant.cir:3:15: expected a variant of Dovrel, by number or name; \"7\" is none; "
     "the variants are 0 Standard, 1 Polarity capacitor, 2 Variable"},
    {"VariantByName", "t\nV1 a 0 1\nR1 a b 1k\nU1 b 0 Dovrel \"polarity capacitor\" \"10u;0;E12;\"\n"
     ".tran 10u 1m\n.meas tran v FIND V(b) AT=1m\n", 0, "measure    v = 95\\.1[0-9]* mV"},
    {"ValueNotTaken", "t\nV1 a 0 1\nU1 a 0 Dovrel 1 \"abc;50;E12;\"\n.tran 1u 1m\n", 2,
     "ValueNotTaken.cir:3:17: expected a value list that Dovrel takes; \"abc\" for [^ ]+ is not "
     "taken: not a number: default 10µ"},
    {"RoundedValueReported", "t\nV1 a 0 1\nR1 a b 1k\nU1 b 0 Dovrel 1 \"4.5u;0;E12;\"\n.tran 10u 1m\n",
     0, "U1: values as Dovrel checked them:(.|\\n)*4\\.5u +4\\.7µ +rounded to 4\\.7µ F"},
    {"UnclosedQuote", "t\nU1 a 0 Dovrel 1 \"1u;\n.tran 1u 1m\n", 2,
     "UnclosedQuote.cir:2:17: expected the closing quote on the same line"},
    {"ContinuationFirst", "t\n+ 1k\n", 2,
     "ContinuationFirst.cir:2:1: a \"\\+\" continuation line with no line before it"},
    {"Continued", "t\nV1 in 0\n+ DC 2\nR1 in 0 1k\n.tran 1u 1m\n.meas tran i FIND I(R1)\n+ AT=1m\n",
     0, "measure    i = 2 mA"},
    {"DuplicateName", "t\nV1 a 0 1\nR1 a 0 1k\nr1 a 0 2k\n.tran 1u 1m\n", 2,
     "DuplicateName.cir:4:1: a second element named r1 \\(the first on line 3\\)"},
    {"PulseTooShort", "t\nV1 a 0 PULSE(1)\nR1 a 0 1k\n.tran 1u 1m\n", 2,
     "PulseTooShort.cir:2:8: PULSE takes at least 2 values"},
    {"UnknownOption", "t\nV1 a 0 1\nR1 a 0 1k\n.options reltol=1m\n.tran 1u 1m\n", 2,
     "UnknownOption.cir:4:10: expected method=trap or method=euler"},
    {"UnknownDirective", "t\nV1 a 0 1\nR1 a 0 1k\n.model d D\n.tran 1u 1m\n", 2,
     "UnknownDirective.cir:4:1: expected .tran, .ic, .param, .step, .meas, .print, .options or "
     ".end; found \".model\""},
    {"ShortedElement", "t\nV1 a 0 1\nR1 a A 1k\n.tran 1u 1m\n", 2,
     "ShortedElement.cir:3:6: expected a second node other than the first"},
    {"FloatingNodes", "t\nV1 a 0 1\nR1 a 0 1k\nC1 c d 1u\n.tran 1u 1m\n", 1,
     "the nodes c, d have no path to the ground 0"},
    {"VoltageLoop", "t\nV1 a 0 1\nV2 b 0 2\nV3 a b 3\nR1 a 0 1k\n.tran 1u 1m\n", 1,
     "the voltage sources V3, V2, V1 form a loop"},
    {"BadShard", "t\nV1 a 0 1\nR1 a 0 1k\n.tran 1u 1m\n", 2, "--shard: K must be from 1 to N",
     {"--shard", "3/2"}},
    {"Measured", "t\nV1 in 0 DC 63.5\nR1 in out 1k\nC1 out 0 10u\n.tran 10u 50m\n"
     ".meas tran t50 WHEN V(out)=50\n", 0, "measure    t50 = 15\\.4912 ms"},
    {"SweepTable", "t\n.param c=1u\nV1 in 0 DC 63.5\nR1 in out 1k\nC1 out 0 {c}\n"
     ".step param c list 1u 2u\n.tran 1u 10m\n.meas tran t50 WHEN V(out)=50\n", 0,
     "run   c +t50\\s*\\n1 +1u +1\\.549[0-9]* ms\\s*\\n2 +2u +3\\.097[0-9]* ms"},
    {"SweepJson", "t\nV1 in 0 DC 1\nR1 in out {r}\nC1 out 0 1u\n.step dec param r 1k 100k 1\n"
     ".tran 10u 1m\n", 0, "\"runs\":\\[\\{\"run\":1,\"label\":\"r=1k\"(.|\\n)*\"label\":\"r=100k\"",
     {"--json"}},
};

// Needs the scratch folder and nothing else, and does not empty it: the creation succeeds when the
// folder is there already, so this suite runs alone or after the other one.
class RunNetlist : public testing::TestWithParam<NetlistRow> {
protected:
    static void SetUpTestSuite() { fs::create_directories(scratch()); }
};

TEST_P(RunNetlist, StatusAndMessage)
{
    const NetlistRow &row = GetParam();
    const fs::path netlist = scratch() / (std::string(row.name) + ".cir");
    // Binary mode keeps the line ends as the row wrote them on Windows too. The stream is a
    // temporary, so the file is closed before the host opens it.
    std::ofstream(netlist, std::ios::binary) << row.netlist;
    std::vector<std::string> arguments{"run", utf8_of(netlist)};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    const Outcome outcome = run_host(arguments);
    EXPECT_EQ(outcome.status, row.status) << outcome.output;
    EXPECT_TRUE(std::regex_search(outcome.output, std::regex(row.shows)))
        << "expected /" << row.shows << "/ in:\n"
        << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(Rows, RunNetlist, testing::ValuesIn(netlist_rows),
                         [](const testing::TestParamInfo<NetlistRow> &info) { return info.param.name; });

// The lines of a file without their ends, LF or CR LF, so that files can be compared whatever line
// end was written. A file that is missing or empty gives no lines, and the line end of the last
// row adds no empty one.
std::vector<std::string> lines_of(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

[[maybe_unused]] std::string contents_of(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A long run thinned by steps or by time: the header with units, the
// state at t = 0, the rows asked for, and the last sample.
TEST_F(HostCommandLine, ThinnedCsvIsBoundedAndEndsWithTheLastSample)
{
    // With the defaults RC is 1 kΩ * 10 µF = 10 ms and the step RC/1000 = 10 µs, so 10 s are
    // 1000000 steps. Every 1000th step leaves 1000 rows, the first at 0.01 s, one RC, where V is
    // 10 * (1 - 1/e) = 6.32. One row a second leaves 10, the first after 100 RC, where V reads 10.
    // The header and the row of t = 0 come on top: 1002 and 12 lines.
    const struct {
        const char *option, *value;
        size_t lines;
        const char *second_row;
    } cases[] = {{"--csv-every", "1000", 1 + 1 + 1000, "0.01,6.3"},
                 {"--csv-interval", "1s", 1 + 1 + 10, "1,10,"}};
    for (const auto &c : cases) {
        const fs::path csv = scratch() / (std::string("thinned") + c.option + ".csv");
        const Outcome outcome = run_host(
            {"-q", "simulate", "--duration", "10", c.option, c.value, "--csv", utf8_of(csv)});
        ASSERT_EQ(outcome.status, 0) << outcome.output;
        const std::vector<std::string> lines = lines_of(csv);
        ASSERT_EQ(lines.size(), c.lines) << c.option;
        EXPECT_EQ(lines[0], "t (s),V (V),I (A)");
        EXPECT_EQ(lines[1], "0,0,0.01");
        EXPECT_EQ(lines[2].rfind(c.second_row, 0), 0u) << c.option << ": " << lines[2];
        EXPECT_EQ(lines.back().rfind("10,", 0), 0u) << c.option << ": " << lines.back();
    }
}

// A run that fails leaves none of its files, not even a part of one.
TEST_F(HostCommandLine, FailedRunWritesNothing)
{
    const fs::path netlist = scratch() / "fails.cir";
    // C1 hangs between c and d, which have no path to ground. The netlist itself is well formed,
    // so the host gets past reading it and fails in the run with status 1.
    std::ofstream(netlist, std::ios::binary) << "t\nV1 a 0 1\nR1 a 0 1k\nC1 c d 1u\n.tran 1u 1m\n";
    const fs::path csv = scratch() / "fails.csv", plot = scratch() / "fails.svg";
    const Outcome outcome =
        run_host({"run", utf8_of(netlist), "--csv", utf8_of(csv), "--plot", utf8_of(plot)});
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    // The CSV's name with .part added is looked for as well, so a half-written file under that
    // name would fail the test too.
    for (const fs::path &file : {csv, plot, fs::path(csv.string() + ".part")})
        EXPECT_FALSE(fs::exists(file)) << file;
}

// A sweep in three shards, merged, gives the results and the CSV of the
// whole sweep run at once.
TEST_F(HostCommandLine, MergedShardsEqualTheWholeSweep)
{
    const fs::path netlist = scratch() / "sharded.cir";
    std::ofstream(netlist, std::ios::binary)
        << "sweep\n.param r=1k\nV1 in 0 DC 10\nR1 in out {r}\nC1 out 0 1u\n"
           ".step param r 1k 5k 1k\n.tran 10u 5m\n.meas tran t5 WHEN V(out)=5\n";
    const auto path = [&](const std::string &name) { return utf8_of(scratch() / name); };
    ASSERT_EQ(run_host({"-q", "run", utf8_of(netlist), "--results", path("whole.res"), "--csv",
                        path("whole.csv"), "--csv-every", "50"})
                  .status,
              0);
    // The shard files follow --merge, so it stands last: the loop appends to this list the .res
    // and the .csv of each shard, in shard order.
    std::vector<std::string> merge{"-q", "run", utf8_of(netlist), "--results", path("merged.res"),
                                   "--csv", path("merged.csv"), "--merge"};
    for (const char *k : {"1", "2", "3"}) {
        const std::string shard = std::string(k) + "/3";
        const Outcome outcome = run_host({"-q", "run", utf8_of(netlist), "--shard", shard, "--results",
                                          path(std::string("shard") + k + ".res"), "--csv",
                                          path(std::string("shard") + k + ".csv"), "--csv-every", "50"});
        ASSERT_EQ(outcome.status, 0) << outcome.output;
        merge.push_back(path(std::string("shard") + k + ".res"));
        merge.push_back(path(std::string("shard") + k + ".csv"));
    }
    const Outcome merged = run_host(merge);
    ASSERT_EQ(merged.status, 0) << merged.output;
    EXPECT_EQ(lines_of(scratch() / "merged.res"), lines_of(scratch() / "whole.res"));
    EXPECT_EQ(lines_of(scratch() / "merged.csv"), lines_of(scratch() / "whole.csv"));
    // One line for each of the 5 values of r, 1k to 5k, and one besides. Without this check two
    // empty files would pass as equal.
    EXPECT_EQ(lines_of(scratch() / "whole.res").size(), 6u);

    // A shard missing from the merge is named.
    const Outcome short_merge = run_host({"run", utf8_of(netlist), "--merge", path("shard1.res")});
    // Shard 1 of 3 holds runs 1 and 4, so 2, 3 and 5 are the ones reported.
    EXPECT_EQ(short_merge.status, 1);
    EXPECT_TRUE(std::regex_search(short_merge.output, std::regex("lack 3 of the 5 runs: 2, 3, 5")))
        << short_merge.output;
}

#ifndef _WIN32
// Ctrl-C during a long run: whole rows, a plot of what ran, the place it
// stopped, status 130.
TEST_F(HostCommandLine, InterruptedRunKeepsWholeRowsAndAPlot)
{
    const fs::path csv = scratch() / "interrupted.csv";
    const fs::path svg = scratch() / "interrupted.svg";
    const fs::path log = scratch() / "interrupted.txt";
    // run_host waits for the end of the host, so this test starts the process itself to be able to
    // send it a signal. At the default step of 10 µs, 1000 s make 100000000 steps, which leaves
    // plenty of time for the signal to arrive.
    std::vector<std::string> words{(program_folder() / "dovrel-host").string(), "simulate",
                                   "--duration", "1000", "--csv", csv.string(), "--plot",
                                   svg.string()};
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    // An ASSERT, because without a child the kill and waitpid below would go to pid 0, the test's
    // own process group.
    ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Well into the run: the first CSV rows are written.
    for (int wait = 0; wait < 100 && (!fs::exists(csv) || fs::file_size(csv) < 100000); ++wait)
        usleep(20000);
    // The loop above asks whether the file exists before its size, since fs::file_size throws for
    // a missing file, and it gives up after 100 * 20 ms = 2 s of sleep.
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only for a process that exited. The host must catch the signal and
    // exit by itself with 130, 128 plus the 2 of SIGINT; a death by the signal would fail here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);

    const std::string output = contents_of(log);
    EXPECT_TRUE(std::regex_search(output, std::regex("warning: the CSV file will take about 4\\.5 GB")))
        << output;
    // The matches point into output, so that string must live on while stopped is used. Group 1 is
    // the number of the step, used for the line count below.
    std::smatch stopped;
    ASSERT_TRUE(std::regex_search(
        output, stopped, std::regex("interrupted at t = [^\n]* \\(step ([0-9]+) of 100000000\\)")))
        << output;
    const std::string rows = contents_of(csv);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), '\n');
    // Nothing is thinned here, so the file has a header, the row of t = 0 and a row for each step:
    // a stop at step 5000 makes 5002 lines.
    const std::vector<std::string> lines = lines_of(csv);
    // Every step up to the one it stopped at, each row whole.
    EXPECT_EQ(lines.size(), 2 + std::stoull(stopped[1]));
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex("[0-9.e-]+,[0-9.e-]+,[0-9.e-]+")))
        << lines.back();
    const std::string plot = contents_of(svg);
    EXPECT_NE(plot.find("<polyline"), std::string::npos);
    EXPECT_NE(plot.find("; interrupted at t = "), std::string::npos);
    // The 7 characters of the closing tag and its line end: the plot is finished although the run
    // was not.
    EXPECT_EQ(plot.substr(plot.size() - 7), "</svg>\n");
}
#endif

// The pixels of a PNG file whose alpha is 0, and all its pixels.
std::pair<int, int> clear_pixels(const fs::path &png)
{
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels gives 4 bytes a pixel whatever the file holds; a picture without alpha
    // gets 255 there and so counts no clear pixel.
    unsigned char *rgba = stbi_load(png.string().c_str(), &width, &height, &channels, 4);
    // -1 is neither 0 nor above 0, so a picture that cannot be read fails the transparent and the
    // opaque check alike instead of passing as opaque.
    if (rgba == nullptr) return {-1, 0};
    int clear = 0;
    for (int i = 0; i < width * height; ++i) {
        if (rgba[4 * i + 3] == 0) {
            // Only the magenta background is made transparent.
            EXPECT_EQ(rgba[4 * i] << 16 | rgba[4 * i + 1] << 8 | rgba[4 * i + 2], 0xFF00FF);
            ++clear;
        }
    }
    stbi_image_free(rgba);
    return {clear, width * height};
}

TEST_F(HostCommandLine, PicturesHaveATransparentBackgroundUnlessOpaque)
{
    const fs::path transparent = scratch() / "transparent";
    const fs::path opaque = scratch() / "opaque";
    ASSERT_EQ(run_host({"bitmaps", "--out", utf8_of(transparent)}).status, 0);
    ASSERT_EQ(run_host({"bitmaps", "--out", utf8_of(opaque), "--opaque"}).status, 0);
    // The family's picture has a white background; the variants' have
    // magenta.
    EXPECT_EQ(clear_pixels(transparent / "palette-family.png").first, 0);
    for (const char *name :
         {"palette-standard.png", "palette-polarity-capacitor.png", "palette-variable.png"}) {
        const auto [clear, all] = clear_pixels(transparent / name);
        // Some pixels are clear but not all: the background went and the drawing stayed.
        EXPECT_GT(clear, 0) << name;
        EXPECT_LT(clear, all) << name;
        EXPECT_EQ(clear_pixels(opaque / name).first, 0) << name;
    }
}

// A run that fails on a number leaves no file behind, neither one it
// never opened nor one it had begun.
TEST_F(HostCommandLine, NonFiniteResultsLeaveNoFile)
{
    for (const char *file : {"not-finite.csv", "not-finite-step.csv", "not-finite-step.svg"})
        EXPECT_FALSE(fs::exists(scratch() / file)) << file;
    const fs::path csv = scratch() / "not-finite-again.csv";
    // An older file stands in the place first, so its absence afterwards shows that the run took
    // it away and not merely that nothing was written.
    std::ofstream(csv) << "an older run\n";
    // RC is 1e308 * 1e-307 = 10 s, a finite number, so the host does start the run; the current
    // then leaves the range of numbers in step 1.
    EXPECT_EQ(run_host({"simulate", "--capacitance", "1e308", "--resistance", "1e-307", "--step",
                        "1000", "--duration", "2000", "--csv", utf8_of(csv)})
                  .status,
              1);
    EXPECT_FALSE(fs::exists(csv));
}

#ifndef _WIN32
// Two spellings of one file, through a link, are one file; so is a link to
// a file not yet written.
TEST_F(HostCommandLine, OutputsComparedByTheFileNotItsSpelling)
{
    const fs::path folder = scratch() / "linked";
    fs::create_directories(folder);
    // The target is relative, so it means x.svg in the folder of the link. That file does not
    // exist yet, and a comparison that needs both files to exist would miss that the two names are
    // one.
    fs::create_symlink("x.svg", folder / "to-x.csv");
    const Outcome before = run_host({"simulate", "--csv", utf8_of(folder / "to-x.csv"), "--plot",
                                     utf8_of(folder / "x.svg")});
    EXPECT_EQ(before.status, 2) << before.output;
    // Now the target exists, and its text serves as a witness: if the host opened an output for
    // writing before refusing, the text would be gone by the check at the end.
    std::ofstream(folder / "x.svg") << "kept\n";
    const Outcome after = run_host({"simulate", "--csv", utf8_of(folder / "to-x.csv"), "--plot",
                                    utf8_of(folder / "x.svg")});
    EXPECT_EQ(after.status, 2) << after.output;
    EXPECT_NE(after.output.find("name the same file"), std::string::npos) << after.output;
    EXPECT_EQ(contents_of(folder / "x.svg"), "kept\n");
}
#endif

// A reader that goes (| head) ends the program at once and quietly, with
// status 0, whatever it was writing.
TEST_F(HostCommandLine, ClosedPipeEndsQuietly)
{
#ifdef _WIN32
    const fs::path program = program_folder() / "dovrel-host.exe";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, &inherit, 0));
    // CreatePipe made both ends inheritable. The read end is taken back, because a copy of it in
    // the host would keep the pipe open and the host would not notice that its reader has gone.
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    const fs::path log = scratch() / "closed-pipe.txt";
    HANDLE error = CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = write_end;
    startup.hStdError = error;
    PROCESS_INFORMATION process{};
    // 10 s at the default step of 10 µs are a million rows, far more than the test reads, so the
    // host still has rows to write when the reader goes.
    std::wstring command_line = quoted(program.wstring()) + L" simulate --csv - --duration 10";
    ASSERT_TRUE(CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                               nullptr, nullptr, &startup, &process));
    // The host has its own copy. With this one closed, a host that ends without writing makes
    // ReadFile return; otherwise it would wait for good.
    CloseHandle(write_end);
    char some[100];
    DWORD got = 0;
    ReadFile(read_end, some, sizeof some, &got, nullptr);
    // ReadFile returned with the first bytes, so the host has begun to write. This was the last
    // read handle, and further writes to the pipe now fail.
    CloseHandle(read_end);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 255;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(error);
    EXPECT_EQ(status, 0u);
    const std::string messages = contents_of(log);
#else
    const std::string program = utf8_of(program_folder() / "dovrel-host");
    const fs::path log = scratch() / "closed-pipe.txt";
    // PIPESTATUS belongs to bash, so the command is passed to bash -c; popen itself uses sh. The
    // single quotes put around it keep sh from expanding $? and ${PIPESTATUS[0]}, so inside the
    // command only double quotes may stand. Both are expanded before echo runs: $? is the status
    // of head, the last of the pipe, and PIPESTATUS[0] that of the host.
    const std::string command = "\"" + program + "\" simulate --csv - --duration 10 2>\"" +
                                utf8_of(log) + "\" | head -c 100 >/dev/null; echo \"$? ${PIPESTATUS[0]}\"";
    FILE *shell = popen(("bash -c '" + command + "'").c_str(), "r");
    ASSERT_NE(shell, nullptr);
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, shell), nullptr);
    // Waits for the shell, which has itself waited for the whole pipe, so the log read below is
    // complete.
    pclose(shell);
    EXPECT_STREQ(line, "0 0\n");
    const std::string messages = contents_of(log);
#endif
    EXPECT_EQ(messages.find("dovrel-host: simulate:"), std::string::npos) << messages;
}

// Columns line up by what a terminal shows: CJK characters take two
// columns and Devanagari's combining marks none.
size_t columns_of(const std::string &text)
{
    size_t columns = 0;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // Keeps the payload bits of the lead byte: the mask is 0x1F for 2 bytes, 0x0F for 3 and
        // 0x07 for 4. Each following byte adds 6 bits: E8 83 BD gives 8, then 0x203, then 0x80FD,
        // the character 能. The text is taken for valid UTF-8.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) c = (c << 6) | (text[i + k] & 0x3F);
        // The marks drawn above or below their letter. U+093E to U+0940 are left out, as those
        // vowel signs take a column of their own.
        const bool mark = (c >= 0x0900 && c <= 0x0902) || c == 0x093C ||
                          (c >= 0x0941 && c <= 0x0948) || c == 0x094D;
        // The ranges hold kana, the ideographs and the full-width forms, not µ or Ⅴ (U+2164),
        // which count as one column.
        const bool wide = (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFF60);
        columns += mark ? 0 : wide ? 2 : 1;
        i += length;
    }
    return columns;
}

TEST_F(HostCommandLine, ColumnsAlignByDisplayWidth)
{
    for (const char *language : {"17", "4", "57"}) {
        const Outcome outcome = run_host({"--lang", language, "check", "0", "4.8µ;50;E12;"});
        ASSERT_EQ(outcome.status, 0) << outcome.output;
        // The header and the three item lines: "typed" and each typed
        // value start in one column.
        std::vector<size_t> starts;
        std::istringstream lines(outcome.output);
        for (std::string line; std::getline(lines, line);) {
            // Each pattern ends in two spaces, the padding of a table cell, which keeps it off the
            // typed list, where a ";" follows each value. The first hit of find is the typed
            // column, since the returned value stands to its right.
            for (const char *typed : {"typed  ", "4.8µ  ", " 50  ", " E12  "}) {
                const size_t at = line.find(typed);
                // The line with "typed:" repeats the whole list and is no row of the table.
                if (at == std::string::npos || line.find("typed:") != std::string::npos) continue;
                // Two of the patterns begin with a space that precedes the value, so the value
                // starts one column further right.
                starts.push_back(columns_of(line.substr(0, at)) + (typed[0] == ' ' ? 1 : 0));
                break;
            }
        }
        // The header and three items: fewer would mean that a line was not recognised, and front()
        // below needs at least one.
        ASSERT_EQ(starts.size(), 4u) << outcome.output;
        for (const size_t start : starts) EXPECT_EQ(start, starts.front()) << language << "\n" << outcome.output;
    }
}

// Rows at each multiple of an interval, stamped n h: 0.3 is the row of
// step 30, not of step 31 because 3 x 0.1 rounds above 0.3.
TEST_F(HostCommandLine, IntervalRowsFallOnTheirMultiples)
{
    const fs::path csv = scratch() / "interval.csv";
    ASSERT_EQ(run_host({"-q", "simulate", "--duration", "1", "--step", "10m", "--csv-interval",
                        "100m", "--csv", utf8_of(csv)})
                  .status,
              0);
    const std::vector<std::string> lines = lines_of(csv);
    // The header, the row of t = 0 and 1 s / 100 ms = 10 rows, one from every tenth step of 10 ms.
    ASSERT_EQ(lines.size(), 1u + 1 + 10);
    for (size_t k = 1; k <= 10; ++k) {
        // lines[0] is the header and lines[1] the state at t = 0, so the k-th multiple is lines[1
        // + k]; its time ends at the first comma.
        const std::string time = lines[1 + k].substr(0, lines[1 + k].find(','));
        // The expected value is itself rounded, 3 * 0.1 being 0.30000000000000004, hence the
        // tolerance; a row one step off would differ by 0.01.
        EXPECT_NEAR(std::stod(time), 0.1 * static_cast<double>(k), 1e-12) << lines[1 + k];
        // The text must be short as well: "0.3" and "1" pass, while a time that shows its rounding
        // error, such as 0.30000000000000004, would be too long.
        EXPECT_LE(time.size(), 3u) << lines[1 + k];
    }
}

} // namespace
