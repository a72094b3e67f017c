#pragma once
// Names and prints the cases of a parameterized test, so that a failure and the test list say
// which case it is ("Casos/Arredondamento.X/Meio_para_longe_2_345"), never "N-byte object <…>" or
// a bare index.
//
//     void PrintTo(const CasoX& c, std::ostream* os) { *os << ...; }   // beside the case struct
//     INSTANTIATE_TEST_SUITE_P(Casos, SuiteX, ::testing::Values(...), kiv::teste::NomeDoCaso());
//
// A case with a member `nome` is named by it; any other by what its PrintTo shows and its
// position in the list. Names keep
// ASCII letters and digits (accents dropped); a sign before a number reads "menos"/"mais", a
// point or comma between digits "ponto"/"virgula" (so "1.234,56" and "1,234.56" stay apart);
// everything else becomes one "_".
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <string_view>

namespace kiv::teste {

inline std::string NomeDeTeste(std::string_view texto) {
    // Latin-1 supplement letters (UTF-8 0xC3 0x80..0xBF) and their ASCII base letter.
    static constexpr char kBase[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo_ouuuuyty";
    std::string r;
    auto por = [&](char c) {
        const bool letra = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (letra)
            r += c;
        else if (!r.empty() && r.back() != '_')
            r += '_';
    };
    auto palavra = [&](const char* p) {
        por(' ');
        for (; *p; ++p) por(*p);
        por(' ');
    };
    auto digito = [&](size_t i) { return i < texto.size() && texto[i] >= '0' && texto[i] <= '9'; };
    for (size_t i = 0; i < texto.size(); ++i) {
        const auto b = static_cast<unsigned char>(texto[i]);
        if ((b == '-' || b == '+') && digito(i + 1) && (i == 0 || !digito(i - 1))) {
            palavra(b == '-' ? "menos" : "mais");
        } else if ((b == '.' || b == ',') && i > 0 && digito(i - 1) && digito(i + 1)) {
            palavra(b == '.' ? "ponto" : "virgula");
        } else if (b == 0xC3 && i + 1 < texto.size()) {
            const auto s = static_cast<unsigned char>(texto[++i]);
            por(s >= 0x80 && s <= 0xBF ? kBase[s - 0x80] : '_');
        } else if (b >= 0x80) {
            por('_');
        } else {
            por(char(b));
        }
    }
    while (!r.empty() && r.back() == '_') r.pop_back();
    return r.empty() ? std::string("vazio") : r;
}

inline std::string TextoDoNome(const char* nome) { return nome ? nome : ""; }
inline std::string TextoDoNome(const std::string& nome) { return nome; }
inline std::string TextoDoNome(const QString& nome) { return nome.toStdString(); }

// The name generator of INSTANTIATE_TEST_SUITE_P.
struct NomeDoCaso {
    template <class Caso>
    std::string operator()(const ::testing::TestParamInfo<Caso>& info) const {
        if constexpr (requires { info.param.nome; })
            return NomeDeTeste(TextoDoNome(info.param.nome));
        else  // the position keeps two cases that print alike apart
            return NomeDeTeste(::testing::PrintToString(info.param)) + "_" + std::to_string(info.index + 1);
    }
};

}  // namespace kiv::teste
