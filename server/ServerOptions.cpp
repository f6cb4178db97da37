/*
 * Parses the server's command line into ServerOptions and holds its usage text. parse walks the
 * arguments once, starting from defaults taken from SuggestionIndex and ServerLimits. It stops at
 * the first error and leaves it in options.error for the caller. --help and --version return at
 * once with their flag set. Numeric values go through number, which holds each to its range.
 */
#include "ServerOptions.h"

#include "ServerLimits.h"
#include "SuggestionIndex.h"

#include <charconv>

namespace
{

// Reads the whole text as a decimal long with from_chars and accepts it only from 0 to most; empty
// text, a sign, trailing bytes such as "80x" or an out-of-range value give false and leave into
// untouched.
template <typename T> bool number(const std::string& text, long most, T& into)
{
    long value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > most)
        return false;
    into = T(value);
    return true;
}

} // namespace

// The ranges stated here match parse's bounds: ports 0 to 65535, at most 1000 links, timeouts 1 to
// 3600 seconds.
const char* ServerOptions::usage()
{
    return "Usage: pelikard-suggestd [options]\n"
           "Answers keyword-suggestion requests for Orvelle Keyword Pelikard:\n"
           "  GET /d/searchinventory/suggestion/?term=TERM&mkt=us&lang=en_US\n"
           "with a page of suggested phrases and their monthly searches; / is a home page\n"
           "with a search form, and the advertiser pages the program links to say there\n"
           "is no advertiser account on a local server.\n\n"
           "Options:\n"
           "  --host ADDRESS          address to listen on (default 127.0.0.1, this machine only)\n"
           "  --port PORT             port to listen on (default 8765; 0 picks a free one)\n"
           "  --data FILE             keyword file: phrase<TAB>count lines, or a keyword\n"
           "                          planner's CSV export (header naming a Keyword column\n"
           "                          and a searches column; comma, tab or semicolon;\n"
           "                          UTF-8 or UTF-16). Default: keywords.tsv beside this\n"
           "                          program, else ../share/pelikard/keywords.tsv from it\n"
           "  --related N             links to related terms on each page (default 10, at most "
           "1000)\n"
           "  --head-timeout SECONDS  close a connection that has not sent a whole request\n"
           "                          head this long after opening (default 10, 1 to 3600)\n"
           "  --idle-timeout SECONDS  close a connection that sends or takes nothing this\n"
           "                          long (default 5, 1 to 3600)\n"
           "  --verbose               log one line per request to stderr: method, address,\n"
           "                          status, bytes, time to answer\n"
           "  --help                  show this text\n"
           "  --version               show the version\n\n"
           "Once listening it prints one line, \"listening on http://ADDRESS:PORT/\".\n"
           "A data file that cannot be read, or holds no phrase, ends it with status 2.\n"
           "It stops on SIGINT or SIGTERM.\n";
}

ServerOptions ServerOptions::parse(const std::vector<std::string>& arguments)
{
    ServerOptions options;
    options.related = SuggestionIndex::maxRelated;
    options.headSeconds = ServerLimits::headSeconds;
    options.idleSeconds = ServerLimits::idleSeconds;
    // The loop ends at the first error, so later arguments are not read.
    for (std::size_t i = 0; i < arguments.size() && options.error.empty(); ++i) {
        const std::string& option = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        const std::string value = hasValue ? arguments[i + 1] : std::string();
        // Returns at once, even when later arguments are wrong; it is reached only if no earlier
        // argument failed.
        if (option == "--help" || option == "-h") {
            options.help = true;
            return options;
        }
        if (option == "--version") {
            options.version = true;
            return options;
        }
        if (option == "--verbose" || option == "-v") {
            options.verbose = true;
            continue;
        }
        // Every other option takes the next argument as its value; an option given last, or a word
        // not starting with "--", is reported as unknown.
        if (!hasValue || option.rfind("--", 0) != 0) {
            options.error = "unknown option " + option;
            continue;
        }
        // The value is consumed before the name is checked, so "--foo x" skips x and then reports
        // --foo.
        ++i;
        if (option == "--host")
            options.host = value;
        else if (option == "--data")
            options.data = value;
        else if (option == "--port") {
            // 0 is allowed; the usage says it picks a free port.
            if (!number(value, 65535, options.port))
                options.error = "not a port: " + value;
        } else if (option == "--related") {
            if (!number(value, 1000, options.related))
                options.error = "not a count of links: " + value;
        } else if (option == "--head-timeout") {
            // number accepts 0, so a zero timeout is refused here, keeping timeouts between 1 and
            // 3600.
            if (!number(value, 3600, options.headSeconds) || options.headSeconds == 0)
                options.error = "not a number of seconds: " + value;
        } else if (option == "--idle-timeout") {
            if (!number(value, 3600, options.idleSeconds) || options.idleSeconds == 0)
                options.error = "not a number of seconds: " + value;
        } else {
            options.error = "unknown option " + option;
        }
    }
    return options;
}
