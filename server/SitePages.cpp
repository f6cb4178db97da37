/*
 * Builds the HTML of the home page and the advertiser pages as whole strings. head supplies the
 * shared document start with the title escaped. home adds a search form aimed at the suggestion
 * result path. advertiser says no accounts exist and links back home. isAdvertiserPath chooses
 * which decoded paths get the advertiser page.
 */
#include "SitePages.h"

#include "SuggestionIndex.h"

namespace SitePages
{

namespace
{

// more goes into the head as it is, unescaped, so only fixed markup such as feedLink is passed
// there.
std::string head(std::string_view title, std::string_view more = {})
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>" +
           SuggestionIndex::escapeHtml(title) + "</title>" + std::string(more) +
           "</head>\n<body>\n";
}

// Where programs that ask sites' suggestion feeds find this one.
constexpr std::string_view feedLink = "\n<link rel=\"search\" "
                                      "type=\"application/opensearchdescription+xml\" "
                                      "title=\"pelikard-suggestd\" href=\"/opensearch.xml\">";

} // namespace

std::string home(std::size_t phrases)
{
    // The form's action is the result page's path. Its hidden mkt and lang fields add the query
    // fields the usage shows (mkt=us&lang=en_US). The term's maxlength of 256 equals
    // ServerLimits::termBytes.
    const std::string action = SuggestionIndex::escapeHtml(SuggestionIndex::path);
    return head("pelikard-suggestd", feedLink) +
           "<h1>pelikard-suggestd</h1>\n"
           "<p>This is <b>pelikard-suggestd</b>, the keyword-suggestion server of "
           "<b>Orvelle Keyword Pelikard</b>, running on this machine.</p>\n"
           "<p>Orvelle Keyword Pelikard is a desktop keyword-research program: it asks a "
           "suggestion service for a term, reads the phrases and their monthly searches from "
           "the result page and from every related page it links to, merges them without "
           "repeats and sorts them by searches.</p>\n"
           "<p>This server answers those result pages from its keyword file, which holds " +
           std::to_string(phrases) +
           " phrases.</p>\n"
           "<form action=\"" +
           action +
           "\" method=\"get\">\n"
           "<label for=\"term\">Search term</label>\n"
           "<input type=\"text\" id=\"term\" name=\"term\" maxlength=\"256\" required>\n"
           "<input type=\"hidden\" name=\"mkt\" value=\"us\">\n"
           "<input type=\"hidden\" name=\"lang\" value=\"en_US\">\n"
           "<button type=\"submit\">Get suggestions</button>\n"
           "</form>\n</body></html>\n";
}

std::string advertiser(std::string_view path)
{
    // Every path except the centre path gets the login title, including the login path without its
    // slash.
    const bool login = path != advertiserCentrePath;
    const std::string title = login ? "Advertiser login" : "Advertiser centre";
    return head(title + " - pelikard-suggestd") + "<h1>" + SuggestionIndex::escapeHtml(title) +
           "</h1>\n"
           "<p>There is no advertiser account on a local server. pelikard-suggestd only "
           "answers keyword suggestions from its keyword file; it keeps no accounts, "
           "campaigns or logins.</p>\n"
           "<p>The advertiser centre and login belong to the suggestion service the program "
           "is built against; a build that asks the local server has none.</p>\n"
           "<p><a href=\"/\">Back to the server's home page</a></p>\n"
           "</body></html>\n";
}

bool isAdvertiserPath(std::string_view path)
{
    // The last test drops the login path's final slash, so "/s/dtc/center" matches as well as
    // "/s/dtc/center/".
    return path == advertiserCentrePath || path == advertiserLoginPath ||
           path == advertiserLoginPath.substr(0, advertiserLoginPath.size() - 1);
}

} // namespace SitePages
