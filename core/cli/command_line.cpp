#include "core/cli/command_line.h"

#include <getopt.h>

#include "core/text/text_rules.h"
#include "core/text/texts.h"

namespace musalbum {

namespace {

// The first fault found, named once the whole line (and so --lang) is read.
struct Fault {
    bool found = false;
    LineFault kind = LineFault::UnknownOption;
    std::string what;
    std::string value;

    void set(LineFault k, std::string w, std::string v = {})
    {
        if (found)
            return;
        found = true;
        kind = k;
        what = std::move(w);
        value = std::move(v);
    }
};

// "--name=value" and "--name" as typed: the name alone.
std::string OptionTyped(const char* arg)
{
    std::string a = arg ? arg : "";
    const std::size_t eq = a.find('=');
    return eq == std::string::npos ? a : a.substr(0, eq);
}

}  // namespace

ReadLine ReadCommandLine(Program program, int argc, char** argv, std::size_t fileCount, unsigned char& lang,
                         const std::function<OwnOption(const std::string& name, const char* value)>& own)
{
    const std::vector<ProgramOption> options = ProgramOptions(program);
    std::vector<option> table;
    std::string shortOptions = ":";  // ':' first: a missing value is told apart from an unknown option
    for (std::size_t i = 0; i < options.size(); ++i) {
        const ProgramOption& o = options[i];
        table.push_back({o.name.c_str() + 2, o.takesValue ? required_argument : no_argument, nullptr,
                         static_cast<int>(256 + i)});
        if (o.shortName)
            shortOptions += o.shortName;
    }
    table.push_back({nullptr, 0, nullptr, 0});

    ReadLine line;
    Fault fault;
    CommandLine asked = CommandLine::Run;
    // getopt_long keeps its place in globals: start afresh, silently (the faults are ours to name).
    optind = 0;
    opterr = 0;
    for (;;) {
        const int c = getopt_long(argc, argv, shortOptions.c_str(), table.data(), nullptr);
        if (c == -1)
            break;
        const ProgramOption* o = nullptr;
        if (c >= 256)
            o = &options[std::size_t(c - 256)];
        for (const ProgramOption& p : options)
            if (c < 256 && p.shortName && p.shortName == c)
                o = &p;
        if (c == '?' || c == ':') {
            // optopt names the option at fault: ours by its table number, a
            // letter, or none (an unknown long option, the last argument read).
            const std::string named = optopt >= 256   ? options[std::size_t(optopt - 256)].name
                                      : optopt > 0    ? std::string("-") + char(optopt)
                                      : optind > 0    ? OptionTyped(argv[optind - 1])
                                                      : std::string();
            fault.set(c == ':'       ? LineFault::MissingValue
                      : optopt >= 256 ? LineFault::NeedlessValue
                                      : LineFault::UnknownOption,
                      named);
            continue;
        }
        if (!o)
            continue;
        if (o->name == "--help" || o->name == "--version") {
            if (asked == CommandLine::Run)
                asked = o->name == "--version" ? CommandLine::Version : CommandLine::Help;
        } else if (o->name == "--lang") {
            const std::string value = optarg ? optarg : "";
            if (value == "en")
                lang = LangEnglish;
            else if (value == "ru")
                lang = LangRussian;
            else
                fault.set(LineFault::WrongValue, o->name, value);
        } else if (own(o->name, o->takesValue ? optarg : nullptr) == OwnOption::WrongValue) {
            fault.set(LineFault::WrongValue, o->name, optarg ? optarg : "");
        }
    }
    for (int i = optind; i < argc; ++i) {
        if (line.files.size() < fileCount)
            line.files.push_back(argv[i]);
        else
            fault.set(LineFault::ExtraArgument, argv[i]);
    }
    for (std::size_t k = 0; k < fileCount; ++k)
        if (k >= line.files.size() || line.files[k].empty()) {
            fault.set(LineFault::MissingArgument, std::string(1, char('0' + k)));
            break;
        }
    if (asked != CommandLine::Run) {
        line.kind = asked;
    } else if (fault.found) {
        line.kind = CommandLine::Wrong;
        line.wrong = LineFaultText(program, fault.kind, fault.what, fault.value, lang);
    }
    return line;
}

std::string WrongLineText(Program program, const std::string& wrong, unsigned char lang)
{
    // The argument at fault may hold anything: its control characters are shown, not obeyed.
    return ProgramName(program) + ": " + TerminalText(wrong) + "\n" + WrongUsageText(program, lang);
}

}  // namespace musalbum
