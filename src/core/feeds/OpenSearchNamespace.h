#pragma once

// The XML namespace names of OpenSearch descriptions. They are addresses the
// format fixes, written here once, byte for byte, for the reader, our server
// and the tests: a description that names another is not one.
namespace OpenSearchNamespace
{
inline constexpr char current[] = "http://a9.com/-/spec/opensearch/1.1/";
inline constexpr char earlier[] = "http://a9.com/-/spec/opensearch/1.0/";
} // namespace OpenSearchNamespace
