#include "Money.h"

#include <QList>
#include <stdexcept>

namespace kiv {

namespace {

constexpr int64_t kPot10[] = {1LL,
                              10LL,
                              100LL,
                              1000LL,
                              10000LL,
                              100000LL,
                              1000000LL,
                              10000000LL,
                              100000000LL,
                              1000000000LL,
                              10000000000LL,
                              100000000000LL,
                              1000000000000LL,
                              10000000000000LL,
                              100000000000000LL,
                              1000000000000000LL,
                              10000000000000000LL,
                              100000000000000000LL,
                              1000000000000000000LL};

int64_t pot10(int digits) {
    if (digits < 0 || digits > 18) throw std::out_of_range("escala decimal fora do intervalo 0..18");
    return kPot10[digits];
}

int64_t paraInt64(__int128 v) {
    if (v > INT64_MAX || v < INT64_MIN) throw std::overflow_error("valor decimal excede a capacidade de 18 dígitos");
    return static_cast<int64_t>(v);
}

// Rounds the integer quotient n / d (d > 0) half away from zero, or truncates.
__int128 dividir(__int128 n, __int128 d, Arredondamento modo) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d;
    __int128 r = n % d;
    if (modo == Arredondamento::MeioParaLonge && r != 0) {
        __int128 absR = r < 0 ? -r : r;
        if (absR * 2 >= d) q += (n < 0) ? -1 : 1;
    }
    return q;
}

}  // namespace

int64_t reduzirEscala(int64_t v, int digits, Arredondamento modo) { return paraInt64(dividir(v, pot10(digits), modo)); }

int64_t ampliarEscala(int64_t v, int digits) { return paraInt64(static_cast<__int128>(v) * pot10(digits)); }

int64_t reescalar(int64_t v, int deEscala, int paraEscala, Arredondamento modo) {
    if (paraEscala >= deEscala) return ampliarEscala(v, paraEscala - deEscala);
    return reduzirEscala(v, deEscala - paraEscala, modo);
}

int64_t mulDiv128(int64_t a, int64_t b, int64_t c) {
    if (c == 0) throw std::domain_error("divisão por zero");
    return paraInt64(dividir(static_cast<__int128>(a) * b, c, Arredondamento::MeioParaLonge));
}

int64_t somaVerificada(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r)) throw std::overflow_error("valor decimal excede a capacidade de 18 dígitos");
    return r;
}

int64_t produtoVerificado(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_mul_overflow(a, b, &r)) throw std::overflow_error("valor decimal excede a capacidade de 18 dígitos");
    return r;
}

namespace {

struct Lido {
    bool negativo = false;
    QString inteiros;
    QString decimais;
};

// Splits "  -1.234,56 " into sign, integer digits and decimal digits.
// The decimal separator is the last of '.' and ',' when both appear; a lone
// separator followed by exactly three digits and preceded by 1-3 digits that
// repeats ("1.234.567") is a thousands separator.
std::optional<Lido> lerPartes(QStringView texto) {
    QStringView t = texto.trimmed();
    Lido l;
    if (t.isEmpty()) return std::nullopt;
    if (t.front() == u'-' || t.front() == u'+') {
        l.negativo = t.front() == u'-';
        t = t.mid(1).trimmed();
    }
    if (t.isEmpty()) return std::nullopt;
    for (QChar c : t)
        if (!c.isDigit() && c != u'.' && c != u',') return std::nullopt;
    for (QChar c : t)
        if (c.isDigit() && (c < u'0' || c > u'9')) return std::nullopt;  // only ASCII digits

    const qsizetype ultimoPonto = t.lastIndexOf(u'.');
    const qsizetype ultimaVirgula = t.lastIndexOf(u',');
    const int pontos = int(t.count(u'.'));
    const int virgulas = int(t.count(u','));
    QChar decimal = QChar();
    QChar milhar = QChar();
    if (pontos && virgulas) {
        decimal = ultimoPonto > ultimaVirgula ? u'.' : u',';
        milhar = decimal == u'.' ? u',' : u'.';
        if ((decimal == u'.' ? pontos : virgulas) != 1) return std::nullopt;
    } else if (virgulas == 1) {
        decimal = u',';
    } else if (pontos == 1) {
        decimal = u'.';
    } else if (virgulas > 1) {
        milhar = u',';
    } else if (pontos > 1) {
        milhar = u'.';
    }

    QStringView inteira = t;
    QStringView frac;
    if (!decimal.isNull()) {
        const qsizetype p = t.lastIndexOf(decimal);
        inteira = t.left(p);
        frac = t.mid(p + 1);
    }
    if (!milhar.isNull()) {
        // groups of three after the first group of one to three digits
        const auto grupos = inteira.split(milhar);
        if (grupos.front().isEmpty() || grupos.front().size() > 3) return std::nullopt;
        for (qsizetype i = 1; i < grupos.size(); ++i)
            if (grupos[i].size() != 3) return std::nullopt;
        for (const auto& g : grupos) l.inteiros += g;
    } else {
        l.inteiros = inteira.toString();
    }
    l.decimais = frac.toString();
    if (l.inteiros.isEmpty() && l.decimais.isEmpty()) return std::nullopt;
    return l;
}

}  // namespace

std::optional<int64_t> parseEscalado(QStringView texto, int escala) {
    auto partes = lerPartes(texto);
    if (!partes) return std::nullopt;
    try {
        __int128 v = 0;
        for (QChar c : partes->inteiros) {
            v = v * 10 + (c.unicode() - u'0');
            if (v > INT64_MAX) return std::nullopt;
        }
        QString frac = partes->decimais;
        // Half away from zero: only the first dropped digit decides (".xx4999" stays,
        // ".xx5" goes up in magnitude); the sign is applied afterwards.
        QString manter = frac.left(escala).leftJustified(escala, u'0');
        QString resto = frac.mid(escala);
        for (QChar c : manter) {
            v = v * 10 + (c.unicode() - u'0');
            if (v > INT64_MAX) return std::nullopt;
        }
        if (!resto.isEmpty() && resto.front() >= u'5') v += 1;
        if (v > INT64_MAX) return std::nullopt;
        int64_t r = static_cast<int64_t>(v);
        return partes->negativo ? -r : r;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {
QString formatar(int64_t v, int escala, int casas, QChar sepDecimal, QChar sepMilhar) {
    const int64_t r = reescalar(v, escala, casas);
    const bool neg = r < 0;
    // magnitude without overflow for INT64_MIN
    const unsigned __int128 mag = neg ? static_cast<unsigned __int128>(-(static_cast<__int128>(r))) : static_cast<unsigned __int128>(r);
    const unsigned __int128 f = static_cast<unsigned __int128>(pot10(casas));
    unsigned __int128 inteira = mag / f;
    unsigned __int128 frac = mag % f;
    QString sInt;
    do {
        sInt.prepend(QChar(u'0' + int(inteira % 10)));
        inteira /= 10;
    } while (inteira);
    if (!sepMilhar.isNull()) {
        for (qsizetype i = sInt.size() - 3; i > 0; i -= 3) sInt.insert(i, sepMilhar);
    }
    QString s = neg ? QStringLiteral("-") + sInt : sInt;
    if (casas > 0) {
        QString sFrac;
        for (int i = 0; i < casas; ++i) {
            sFrac.prepend(QChar(u'0' + int(frac % 10)));
            frac /= 10;
        }
        s += sepDecimal;
        s += sFrac;
    }
    return s;
}
}  // namespace

QString formatarEscalado(int64_t v, int escala, int casas) { return formatar(v, escala, casas, u'.', QChar()); }
QString formatarEscaladoBR(int64_t v, int escala, int casas) { return formatar(v, escala, casas, u',', u'.'); }

std::optional<Decimal> Decimal::parse(QStringView texto) {
    auto partes = lerPartes(texto);
    if (!partes) return std::nullopt;
    const int escala = int(partes->decimais.size());
    if (escala > 18) return std::nullopt;
    auto v = parseEscalado(texto, escala);
    if (!v) return std::nullopt;
    return Decimal(*v, escala);
}

namespace {
// Both mantissas brought to the larger scale, in 128 bits so nothing overflows.
std::pair<__int128, __int128> alinhar(const Decimal& a, const Decimal& b) {
    const int e = std::max(a.escala(), b.escala());
    return {static_cast<__int128>(a.mantissa()) * pot10(e - a.escala()), static_cast<__int128>(b.mantissa()) * pot10(e - b.escala())};
}
}  // namespace

bool operator==(const Decimal& a, const Decimal& b) {
    auto [x, y] = alinhar(a, b);
    return x == y;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    auto [x, y] = alinhar(a, b);
    return x < y ? std::strong_ordering::less : x > y ? std::strong_ordering::greater : std::strong_ordering::equal;
}

}  // namespace kiv
