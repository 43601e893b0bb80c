/*
 * Gives each FilterText message in English or Chinese, with the language chosen from the first two
 * letters of a LANG value.
 */
#include "FilterTexts.h"

#include <cstring>

namespace {

struct Entry {
    FilterText id;
    const char* english;
    const char* chinese;
};

// Looked up by id rather than by position, so the entries need not follow the enum's order; an id
// missing here yields an empty text.
constexpr Entry kTexts[] = {
    {FilterText::PaperEnd, "The printer is out of paper: load a new roll.",
     "打印机缺纸：请装入新纸卷。"},
    {FilterText::PaperLow, "The paper roll is nearly used up: have a new roll ready.",
     "纸卷即将用完：请准备新纸卷。"},
    {FilterText::CoverOpen, "The printer's cover is open: close it.", "打印机盖已打开：请合上。"},
    {FilterText::PrinterError,
     "The printer reports an error (cutter or print head): clear it, or switch the printer off "
     "and on.",
     "打印机报告错误（切刀或打印头）：请排除故障，或关闭打印机后重新开机。"},
    {FilterText::Offline, "The printer is offline.", "打印机处于离线状态。"},
    {FilterText::Ready, "The printer is ready again.", "打印机已恢复就绪。"},
    {FilterText::NotTaking, "The printer does not take the data and does not answer: check it.",
     "打印机不接收数据，也没有回应：请检查打印机。"},
    {FilterText::Unconfirmed, "The printer did not answer: the print could not be confirmed.",
     "打印机没有回应：无法确认是否已打印。"},
    {FilterText::OneWay,
     "The connection to the printer carries nothing back: the print could not be confirmed.",
     "与打印机的连接无法回传信息：无法确认是否已打印。"},
};

} // namespace

FilterLanguage LanguageOf(const char* lang) {
    // Only a value starting with "zh", such as "zh_CN.UTF-8" or "zh_TW", selects Chinese; null,
    // empty or any other value gives English.
    return lang && std::strncmp(lang, "zh", 2) == 0 ? FilterLanguage::Chinese
                                                    : FilterLanguage::English;
}

const char* Text(FilterText id, FilterLanguage language) {
    for (const Entry& e : kTexts)
        if (e.id == id)
            return language == FilterLanguage::Chinese ? e.chinese : e.english;
    return "";
}
