#pragma once
// A small formula evaluator of the tests' own: numbers ("2", "0.5", "0,5"), the receipt's
// names, + - * / with the usual precedence, unary minus and parentheses. Exact: every value
// is a six-place decimal, products and quotients rounded half away from zero at the sixth
// place, the result rounded once to the cent.
#include "AvaliadorFormula.h"

#include <stdexcept>

namespace teste {

class TAvaliadorTeste : public IAvaliadorFormulaEvento {
public:
    TResultadoFormula Avaliar(const QString& formula, const TValoresFormula& valores) const override {
        ultimos = valores;
        ++chamadas;
        Leitor l{formula, 0, valores};
        try {
            const kiv::Decimal6 v = l.soma();
            if (l.pos != formula.size())
                return TResultadoFormula::Recusa(QStringLiteral("Texto inesperado na posição %1 da fórmula.").arg(l.pos + 1));
            // six places -> cents, rounded once
            return TResultadoFormula::Valor(kiv::Money::fromRaw(kiv::Money::mulDiv(v.raw(), 1, 10000) * 100));
        } catch (const Recusa& r) {
            return TResultadoFormula::Recusa(r.motivo);
        } catch (const std::domain_error&) {
            return TResultadoFormula::Recusa(QStringLiteral("Divisão por zero na fórmula."));
        }
    }
    mutable TValoresFormula ultimos;
    mutable int chamadas = 0;

private:
    struct Recusa {
        QString motivo;
    };
    struct Leitor {
        const QString& f;
        qsizetype pos;
        const TValoresFormula& v;

        QChar atual() const { return pos < f.size() ? f[pos] : QChar(); }
        kiv::Decimal6 soma() {
            kiv::Decimal6 r = produto();
            while (atual() == u'+' || atual() == u'-') {
                const bool mais = atual() == u'+';
                ++pos;
                const kiv::Decimal6 b = produto();
                r = mais ? r + b : r - b;
            }
            return r;
        }
        kiv::Decimal6 produto() {
            kiv::Decimal6 r = unario();
            while (atual() == u'*' || atual() == u'/') {
                const bool vezes = atual() == u'*';
                ++pos;
                const kiv::Decimal6 b = unario();
                if (!vezes && b.isZero()) throw std::domain_error("zero");
                r = vezes ? r.mul(b) : r.div(b);
            }
            return r;
        }
        kiv::Decimal6 unario() {
            if (atual() == u'-') {
                ++pos;
                return -unario();
            }
            return primario();
        }
        kiv::Decimal6 primario() {
            if (atual() == u'(') {
                const qsizetype abre = pos++;
                const kiv::Decimal6 r = soma();
                if (atual() != u')')
                    throw Recusa{QStringLiteral("Falta \")\" para o parêntese aberto na posição %1 da fórmula.").arg(abre + 1)};
                ++pos;
                return r;
            }
            const qsizetype ini = pos;
            if (atual().isDigit()) {
                while (atual().isDigit() || atual() == u'.' || atual() == u',') ++pos;
                QString n = f.mid(ini, pos - ini);
                n.replace(u',', u'.');
                auto d = kiv::Decimal6::parse(n);
                if (!d) throw Recusa{QStringLiteral("Número inválido na posição %1 da fórmula.").arg(ini + 1)};
                return *d;
            }
            while (atual().isLetter() || atual() == u'_') ++pos;
            const QString nome = f.mid(ini, pos - ini).toUpper();
            if (nome.isEmpty()) throw Recusa{QStringLiteral("Caractere inesperado na posição %1 da fórmula.").arg(ini + 1)};
            if (auto it = v.valores.find(nome); it != v.valores.end()) return kiv::Decimal6::fromRaw(it->second.raw() * 100);
            if (auto it = v.taxas.find(nome); it != v.taxas.end()) return it->second;
            throw Recusa{QStringLiteral("Nome desconhecido \"%1\" na posição %2 da fórmula.").arg(nome).arg(ini + 1)};
        }
    };
};

}  // namespace teste
