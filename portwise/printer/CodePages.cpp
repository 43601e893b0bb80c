#include "CodePages.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// ESC t n and the iconv name of its page; nullptr for a page iconv does not have.
struct PageName {
    int n;
    const char* iconv;
};
constexpr PageName kPages[] = {
    {0, "CP437"},       {1, nullptr /* Katakana, a table */},
    {2, "CP850"},       {3, "CP860"},
    {4, "CP863"},       {5, "CP865"},
    {11, "CP851"},      {13, "CP857"},
    {14, "CP737"},      {15, "ISO-8859-7"},
    {16, "CP1252"},     {17, "CP866"},
    {18, "CP852"},      {19, "CP858"},
    {33, "CP775"},      {34, "CP855"},
    {35, "CP861"},      {36, "CP862"},
    {37, "CP864"},      {38, "CP869"},
    {39, "ISO-8859-2"}, {40, "ISO-8859-15"},
    {44, "CP1125"},     {45, "CP1250"},
    {46, "CP1251"},     {47, "CP1253"},
    {48, "CP1254"},     {49, "CP1255"},
    {50, "CP1256"},     {51, "CP1257"},
    {52, "CP1258"},     {53, "RK1048"},
};
constexpr int kKatakana = 1;

// Katakana (page 1) on 0x80-0xFF as the printers have it: block and box-drawing elements, the
// half-width katakana of JIS X 0201, card suits, and a few kanji for dates and prices.
constexpr std::u32string_view kKatakanaTable = U"▁▂▃▄▅▆▇█▏▎▍▌▋▊▉┼"
                                               U"┴┬┤├▔─│▕┌┐└┘╭╮╰╯"
                                               U"\u00A0｡｢｣､･ｦｧｨｩｪｫｬｭｮｯ"
                                               U"ｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿ"
                                               U"ﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏ"
                                               U"ﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ"
                                               U"═╞╪╡◢◣◥◤♠♥♦♣●○╱╲"
                                               U"╳円年月日時分秒〒市区町村人▓\u00A0";
static_assert(kKatakanaTable.size() == 128);

// Where the printer's page has a character that iconv's table of the same name lacks: the
// printer's own table wins (PC857 carries the euro sign, as PC858 does).
struct PageFix {
    int page;
    uint8_t byte;
    char32_t character;
};
constexpr PageFix kPageFixes[] = {
    {13, 0xD5, U'€'}, // PC857
    {13, 0xE7, U'×'}, // PC857
};

const PageName* Find(int page) {
    for (const auto& p : kPages)
        if (p.n == page)
            return &p;
    return nullptr;
}

// One byte through iconv, to UTF-32; kNoCharacter when the page has no character there.
char32_t ByIconv(iconv_t cd, uint8_t b) {
    char in = static_cast<char>(b);
    char32_t out = 0;
    char* inp = &in;
    char* outp = reinterpret_cast<char*>(&out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // a fresh state for every byte
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1))
        return kNoCharacter;
    // Pages with combining marks (WPC1255, WPC1258) keep a letter back in case a mark follows:
    // the end of the input gives it.
    if (outLeft != 0 &&
        iconv(cd, nullptr, nullptr, &outp, &outLeft) == static_cast<std::size_t>(-1))
        return kNoCharacter;
    return outLeft == 0 ? out : kNoCharacter;
}

} // namespace

bool CodePage::Known(int page) {
    return Find(page) != nullptr;
}

char32_t CodePage::Decode(int page, uint8_t b) {
    if (b < 0x80)
        return b;
    if (tableFor_ != page) {
        table_.fill(kNoCharacter);
        const PageName* name = Find(page);
        if (name && name->iconv) {
            iconv_t cd = iconv_open("UTF-32LE", name->iconv);
            if (cd != reinterpret_cast<iconv_t>(-1)) {
                for (int i = 0; i < 128; ++i)
                    table_[i] = ByIconv(cd, static_cast<uint8_t>(0x80 + i));
                iconv_close(cd);
            }
        } else if (page == kKatakana) {
            std::copy(kKatakanaTable.begin(), kKatakanaTable.end(), table_.begin());
        }
        for (const auto& fix : kPageFixes)
            if (fix.page == page)
                table_[fix.byte - 0x80] = fix.character;
        tableFor_ = page;
    }
    return table_[b - 0x80];
}

namespace {

// The twelve positions the international sets replace, and each set's characters on them.
constexpr std::string_view kPositions = "#$@[\\]^`{|}~";
constexpr const char32_t* kSets[] = {
    U"#$@[\\]^`{|}~", // 0 USA
    U"#$à°ç§^`éùè¨",  // 1 France
    U"#$§ÄÖÜ^`äöüß",  // 2 Germany
    U"£$@[\\]^`{|}~", // 3 United Kingdom
    U"#$@ÆØÅ^`æøå~",  // 4 Denmark I
    U"#¤ÉÄÖÅÜéäöåü",  // 5 Sweden
    U"#$@°\\é^ùàòèì", // 6 Italy
    U"₧$@¡Ñ¿^`¨ñ}~",  // 7 Spain I
    U"#$@[¥]^`{|}~",  // 8 Japan
    U"#¤ÉÆØÅÜéæøåü",  // 9 Norway
    U"#$ÉÆØÅÜéæøåü",  // 10 Denmark II
    U"#$á¡Ñ¿é`íñóú",  // 11 Spain II
    U"#$á¡Ñ¿éüíñóú",  // 12 Latin America
    U"#$@[₩]^`{|}~",  // 13 Korea
    U"#$ŽŠĐĆČžšđćč",  // 14 Slovenia / Croatia
    U"#¥@[\\]^`{|}~", // 15 China
    U"#₫@[\\]^`{|}~", // 16 Vietnam
};
constexpr int kSetCount = static_cast<int>(sizeof kSets / sizeof kSets[0]);

} // namespace

char32_t InternationalCharacter(int set, uint8_t b) {
    if (set <= 0 || set >= kSetCount)
        return b;
    const auto at = kPositions.find(static_cast<char>(b));
    return at == std::string_view::npos ? b : kSets[set][at];
}

bool ReplacesAscii(int set) {
    return set > 0 && set < kSetCount;
}
