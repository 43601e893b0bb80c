#include "Utf8Locale.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <string>
#include <strings.h>

namespace {

bool CodesetIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0;
}

// "zh_CN.GBK@modifier" -> "zh_CN"; "C" and "POSIX" have no language of their own.
std::string LanguageOf(const char* locale) {
    std::string name = locale ? locale : "";
    name = name.substr(0, name.find_first_of(".@"));
    return name == "C" || name == "POSIX" ? std::string() : name;
}

} // namespace

void ChooseUtf8Locale() {
    // A locale the environment names but the system lacks (zh_CN.UTF-8 not generated) is left
    // alone in the environment: the programs take their language and code page from its names,
    // and a C.UTF-8 put over them would turn a Chinese desktop's programs English. Only this
    // process's character type becomes UTF-8: Qt's own setlocale(LC_ALL, "") fails the same
    // way and leaves it, so Qt finds UTF-8 and prints no warning about the locale.
    if (!std::setlocale(LC_ALL, "")) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
        return;
    }
    if (CodesetIsUtf8())
        return;
    const std::string language = LanguageOf(std::setlocale(LC_CTYPE, nullptr));
    std::string chosen;
    for (const std::string& candidate :
         {language.empty() ? std::string() : language + ".UTF-8", std::string("C.UTF-8")}) {
        if (!candidate.empty() && std::setlocale(LC_CTYPE, candidate.c_str())) {
            chosen = candidate;
            break;
        }
    }
    if (chosen.empty())
        return; // no UTF-8 locale on this system at all: Qt's own words are the right ones
    // LC_ALL overrides every category, so when it is set it is the one to change.
    const char* all = std::getenv("LC_ALL");
    setenv(all && *all ? "LC_ALL" : "LC_CTYPE", chosen.c_str(), 1);
}
