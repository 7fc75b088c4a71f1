// Builds the offline help: every page source (Markdown, "<topic>.md") of the help folder becomes
// "<topic>.htm" in the output folder, with links to other topics turned from ".html" (the names the
// windows ask for, as on the help site) into ".htm". The contents page ("hlvn") gets a list of every
// page. A source that cannot be read or converted, or that has no "# " title, fails the build.
// Text in angle brackets ("<NONE>") is text: the one piece of HTML a source may hold is an anchor
// line of its own, <a id="NAME"></a>, which becomes the anchor.
//
//   HelpPages SOURCE_FOLDER OUTPUT_FOLDER
#include <md4c-html.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Page
{
    std::string name;   // the topic without its extension
    std::string title;  // the text of the first "# " line
    std::string body;   // the Markdown source
};

std::string EscapeHtml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

bool ReadPage(const fs::path& path, Page& page, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    page.name = path.stem().string();
    page.body = text.str();
    std::istringstream lines(page.body);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("# ", 0) == 0) {
            page.title = line.substr(2);
            break;
        }
    }
    if (page.title.empty()) {
        error = path.string() + ": no \"# \" title line";
        return false;
    }
    return true;
}

// Links of the sources name the help site's pages ("x.html", "x.html#A"); offline they end in ".htm".
std::string OfflineLinks(std::string html)
{
    for (size_t at = 0; (at = html.find(".html", at)) != std::string::npos;) {
        const char next = at + 5 < html.size() ? html[at + 5] : '\0';
        if (next == '"' || next == '#')
            html.erase(at + 4, 1);
        else
            at += 5;
    }
    return html;
}

// The anchor lines came out as text paragraphs of their own (raw HTML is text to the converter);
// they go back to anchors.
std::string RestoreAnchors(const std::string& html)
{
    static const std::regex anchor("<p>&lt;a id=&quot;([A-Za-z0-9_-]+)&quot;&gt;&lt;/a&gt;</p>");
    return std::regex_replace(html, anchor, "<a id=\"$1\"></a>");
}

void CollectHtml(const MD_CHAR* text, MD_SIZE size, void* out)
{
    static_cast<std::string*>(out)->append(text, size);
}

bool WritePage(const Page& page, const std::vector<Page>& all, const fs::path& output, std::string& error)
{
    std::string body;
    if (md_html(page.body.data(), static_cast<MD_SIZE>(page.body.size()), CollectHtml, &body,
                MD_DIALECT_GITHUB | MD_FLAG_NOHTML, 0) != 0) {
        error = page.name + ": the Markdown could not be converted";
        return false;
    }
    if (page.name == "hlvn") {
        body += "<h2 id=\"ALL_TOPICS\">All topics</h2>\n<ul class=\"topics\">\n";
        for (const Page& other : all) {
            if (other.name != page.name)
                body += "<li><a href=\"" + other.name + ".html\">" + EscapeHtml(other.title) + "</a></li>\n";
        }
        body += "</ul>\n";
    }
    std::ofstream out(output / (page.name + ".htm"), std::ios::binary | std::ios::trunc);
    // The contents page is titled "Halvorn Help" already; the others say whose help they are.
    const std::string title = page.title == "Halvorn Help" ? page.title : page.title + " - Halvorn Help";
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" << EscapeHtml(title)
        << "</title>\n<link rel=\"stylesheet\" href=\"help.css\">\n</head>\n<body>\n"
        << OfflineLinks(RestoreAnchors(body));
    if (page.name != "hlvn")
        out << "<p class=\"contents\"><a href=\"hlvn.htm\">Halvorn Help: all topics</a></p>\n";
    out << "</body>\n</html>\n";
    if (!out) {
        error = "cannot write " + (output / (page.name + ".htm")).string();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: HelpPages SOURCE_FOLDER OUTPUT_FOLDER\n";
        return 2;
    }
    const fs::path source(argv[1]);
    const fs::path output(argv[2]);
    std::vector<Page> pages;
    std::string error;
    std::error_code code;
    for (const fs::directory_entry& entry : fs::directory_iterator(source, code)) {
        if (entry.path().extension() != ".md")
            continue;
        Page page;
        if (!ReadPage(entry.path(), page, error)) {
            std::cerr << "HelpPages: " << error << '\n';
            return 1;
        }
        pages.push_back(std::move(page));
    }
    if (code || pages.empty()) {
        std::cerr << "HelpPages: no pages in " << source.string() << '\n';
        return 1;
    }
    std::sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) { return a.title < b.title; });
    fs::create_directories(output, code);
    for (const Page& page : pages) {
        if (!WritePage(page, pages, output, error)) {
            std::cerr << "HelpPages: " << error << '\n';
            return 1;
        }
    }
    if (fs::exists(source / "help.css"))
        fs::copy_file(source / "help.css", output / "help.css", fs::copy_options::overwrite_existing, code);
    if (code) {
        std::cerr << "HelpPages: cannot copy help.css: " << code.message() << '\n';
        return 1;
    }
    return 0;
}
