#pragma once
// Exact decimal arithmetic for money and rates.
//
// Money     - currency at a scale of 10000 (four decimals), the precision all
//             intermediate amounts are computed with; stored amounts are
//             rounded to two places with RoundValor.
// Decimal6  - rates and percentages with six decimals.
// Decimal   - any NUMERIC/DECIMAL value as it travels to and from the database:
//             an integer mantissa and a scale (number of decimals).
//
// Nothing here goes through floating point.

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

namespace kiv {

// Rounding of a scaled integer to fewer decimals.
enum class Arredondamento {
    MeioParaLonge,  // half away from zero: 2.345 -> 2.35, -2.345 -> -2.35
    Truncar         // towards zero: 2.349 -> 2.34, -2.349 -> -2.34
};

// Divides v by 10^digits with the given rounding. digits in [0, 18].
int64_t reduzirEscala(int64_t v, int digits, Arredondamento modo);
// Multiplies v by 10^digits; throws std::overflow_error when it does not fit.
int64_t ampliarEscala(int64_t v, int digits);
// Rescales a mantissa from one scale to another (rounding half away from zero when it shrinks).
int64_t reescalar(int64_t v, int deEscala, int paraEscala, Arredondamento modo = Arredondamento::MeioParaLonge);

// Parses a decimal text into a mantissa at the given scale. Accepts an optional
// sign, digits, and one decimal separator ('.' or ','); with thousands
// separators in the Brazilian form ("1.234,56") or the plain form ("1234.56").
// Digits beyond the scale are rounded half away from zero.
// Returns nothing for anything else (letters, two separators, empty text, overflow).
std::optional<int64_t> parseEscalado(QStringView texto, int escala);
// Formats a mantissa at a scale with exactly `casas` decimals (rounded half away
// from zero), '.' as decimal separator, no thousands separator.
QString formatarEscalado(int64_t v, int escala, int casas);
// Formats the Brazilian way: "1.234,56".
QString formatarEscaladoBR(int64_t v, int escala, int casas);

class Decimal {
public:
    constexpr Decimal() = default;
    constexpr Decimal(int64_t mantissa, int escala) : m_(mantissa), e_(escala) {}
    static std::optional<Decimal> parse(QStringView texto);  // keeps the scale written
    constexpr int64_t mantissa() const { return m_; }
    constexpr int escala() const { return e_; }
    int64_t aEscala(int escala, Arredondamento modo = Arredondamento::MeioParaLonge) const { return reescalar(m_, e_, escala, modo); }
    QString toString() const { return formatarEscalado(m_, e_, e_); }
    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    int64_t m_ = 0;
    int e_ = 0;
};

template <int Escala>
class Fixo {
public:
    static constexpr int escala = Escala;
    static constexpr int64_t fator() {
        int64_t f = 1;
        for (int i = 0; i < Escala; ++i) f *= 10;
        return f;
    }

    constexpr Fixo() = default;
    static constexpr Fixo fromRaw(int64_t raw) {
        Fixo f;
        f.raw_ = raw;
        return f;
    }
    static Fixo fromInt(int64_t inteiro) { return fromRaw(ampliarEscala(inteiro, Escala)); }
    static Fixo fromCents(int64_t centavos) { return fromRaw(reescalar(centavos, 2, Escala)); }
    static Fixo fromDecimal(const Decimal& d) { return fromRaw(d.aEscala(Escala)); }
    static std::optional<Fixo> parse(QStringView texto) {
        auto v = parseEscalado(texto, Escala);
        if (!v) return std::nullopt;
        return fromRaw(*v);
    }

    constexpr int64_t raw() const { return raw_; }
    int64_t toCents() const { return reescalar(raw_, Escala, 2); }
    Decimal toDecimal() const { return Decimal(raw_, Escala); }
    QString toString(int casas = 2) const { return formatarEscalado(raw_, Escala, casas); }
    QString toStringBR(int casas = 2) const { return formatarEscaladoBR(raw_, Escala, casas); }
    constexpr bool isZero() const { return raw_ == 0; }
    constexpr bool isNegative() const { return raw_ < 0; }
    constexpr Fixo abs() const { return fromRaw(raw_ < 0 ? -raw_ : raw_); }

    Fixo operator+(Fixo o) const { return fromRaw(checkedAdd(raw_, o.raw_)); }
    Fixo operator-(Fixo o) const { return fromRaw(checkedAdd(raw_, -o.raw_)); }
    constexpr Fixo operator-() const { return fromRaw(-raw_); }
    Fixo& operator+=(Fixo o) { return *this = *this + o; }
    Fixo& operator-=(Fixo o) { return *this = *this - o; }
    Fixo operator*(int64_t n) const { return fromRaw(checkedMul(raw_, n)); }
    friend Fixo operator*(int64_t n, Fixo f) { return f * n; }

    // Product with another fixed-point value; the result keeps this type's scale,
    // rounded half away from zero (currency arithmetic keeps four decimals).
    template <int E2>
    Fixo mul(Fixo<E2> o) const {
        return fromRaw(mulDiv(raw_, o.raw(), Fixo<E2>::fator()));
    }
    // Quotient by another fixed-point value, rounded half away from zero at this scale.
    // Throws std::domain_error on a zero divisor.
    template <int E2>
    Fixo div(Fixo<E2> o) const {
        return fromRaw(mulDiv(raw_, Fixo<E2>::fator(), o.raw()));
    }
    // Quotient by an integer, rounded half away from zero.
    Fixo div(int64_t n) const { return fromRaw(mulDiv(raw_, 1, n)); }
    // This value × percentual / 100 in one step, rounded half away from zero at this scale
    // (a rate of a money amount: 10 % of 1000.00 is 100.0000).
    template <int E2>
    Fixo percentual(Fixo<E2> pct) const {
        return fromRaw(mulDiv(raw_, pct.raw(), 100 * Fixo<E2>::fator()));
    }
    // The percentage this value is of `total` (value × 100 / total), at the scale of the result,
    // rounded half away from zero. Throws std::domain_error on a zero total.
    template <int E2>
    Fixo<E2> comoPercentualDe(Fixo total) const {
        return Fixo<E2>::fromRaw(mulDiv(raw_, 100 * Fixo<E2>::fator(), total.raw_));
    }
    // This value × parte / todo in one step (the share of an amount), rounded half away from zero.
    Fixo proporcional(Fixo parte, Fixo todo) const { return fromRaw(mulDiv(raw_, parte.raw_, todo.raw_)); }
    Fixo proporcional(int64_t parte, int64_t todo) const { return fromRaw(mulDiv(raw_, parte, todo)); }

    constexpr friend bool operator==(Fixo a, Fixo b) = default;
    constexpr friend auto operator<=>(Fixo a, Fixo b) = default;

    // a * b / c in 128-bit, rounded half away from zero; throws on overflow or c == 0.
    static int64_t mulDiv(int64_t a, int64_t b, int64_t c);
    static int64_t checkedAdd(int64_t a, int64_t b);
    static int64_t checkedMul(int64_t a, int64_t b);

private:
    int64_t raw_ = 0;
};

int64_t mulDiv128(int64_t a, int64_t b, int64_t c);
int64_t somaVerificada(int64_t a, int64_t b);
int64_t produtoVerificado(int64_t a, int64_t b);

template <int E>
int64_t Fixo<E>::mulDiv(int64_t a, int64_t b, int64_t c) {
    return mulDiv128(a, b, c);
}
template <int E>
int64_t Fixo<E>::checkedAdd(int64_t a, int64_t b) {
    return somaVerificada(a, b);
}
template <int E>
int64_t Fixo<E>::checkedMul(int64_t a, int64_t b) {
    return produtoVerificado(a, b);
}

using Money = Fixo<4>;
using Decimal6 = Fixo<6>;

}  // namespace kiv

Q_DECLARE_METATYPE(kiv::Decimal)
