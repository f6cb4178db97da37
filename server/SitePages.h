#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The pages besides the result pages that the program links to: the home page
// (bottom bar, HTML reports) and the advertiser centre and login.
namespace SitePages
{

inline constexpr std::string_view homePath = "/";
inline constexpr std::string_view advertiserCentrePath = "/d/USm/adcenter/index.jhtml";
inline constexpr std::string_view advertiserLoginPath = "/s/dtc/center/";

// What the program and the server are, and a form that asks the result page.
std::string home(std::size_t phrases);

// There is no advertiser account on a local server; says so and leads home.
std::string advertiser(std::string_view path);

// Whether a decoded path is one of the advertiser pages (the login with or
// without its closing slash).
bool isAdvertiserPath(std::string_view path);

} // namespace SitePages
