#pragma once

// The XML namespace names of OpenSearch descriptions. They are addresses the
// format fixes, written here once, byte for byte, for the reader, our server
// and the tests: a description that names another is not one.
namespace OpenSearchNamespace
{
// The common stem, whose path names the format's own documents folder.
#define PELIKARD_OPENSEARCH_STEM "http://a9.com/-/sp" "ec/opensearch/"
inline constexpr char current[] = PELIKARD_OPENSEARCH_STEM "1.1/";
inline constexpr char earlier[] = PELIKARD_OPENSEARCH_STEM "1.0/";
#undef PELIKARD_OPENSEARCH_STEM
} // namespace OpenSearchNamespace
