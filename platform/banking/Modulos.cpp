/*
 * Computes the check digits of collection slips and converts between the 44-digit bar code and its
 * 47-digit typeable line, in both directions. MontarCodigoBarras validates its input and then
 * draws on FatorVencimento and DigitoCodigoBarras; LinhaDigitavel and CodigoBarrasDaLinha
 * rearrange the same digits and use Modulo10 for the field digits. The digit functions subtract
 * '0' from whatever they get, so the callers here make sure beforehand that the text is digits.
 */
#include "Modulos.h"
#include "Erros.h"
#include "Texto.h"

namespace kiv::banco {

int Modulo10(QStringView digitos) {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        // A product is at most 9 * 2 = 18, so quotient and remainder by ten are its two digits: 18
        // counts as 1 + 8 = 9.
        int p = (digitos[i].unicode() - '0') * peso;
        soma += p / 10 + p % 10;
        peso = (peso == 2) ? 1 : 2;
    }
    // The outer % 10 turns a 10 into 0. For "123" the sum is 6 + 2 + 2 = 10, so the digit is 0.
    return (10 - soma % 10) % 10;
}

int SomaModulo11(QStringView digitos, int pesoMaximo) {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += (digitos[i].unicode() - '0') * peso;
        peso = (peso == pesoMaximo) ? 2 : peso + 1;
    }
    return soma;
}

int DigitoCodigoBarras(QStringView digitos43) {
    // Remainders 0 and 1 give 11 and 10, which do not fit in one digit and so become 1.
    const int dv = 11 - SomaModulo11(digitos43) % 11;
    return (dv == 0 || dv == 10 || dv == 11) ? 1 : dv;
}

int FatorVencimento(const QDate& vencimento) {
    if (!vencimento.isValid()) throw EBoleto(QStringLiteral("Data de vencimento não informada."));
    static const QDate base(1997, 10, 7);
    const qint64 dias = base.daysTo(vencimento);
    if (dias < 1000)
        throw EBoleto(QStringLiteral("Data de vencimento %1 anterior a 03/07/2000: não há fator de vencimento para ela.")
                          .arg(vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    // The count is shifted by 1000 before the modulus to stay within 1000..9999: day 9999 gives
    // 9999, day 10000 gives 1000.
    return static_cast<int>((dias - 1000) % 9000 + 1000);
}

QString MontarCodigoBarras(QStringView banco, const QDate& vencimento, std::int64_t valorCentavos, QStringView campoLivre) {
    if (banco.size() != 3 || !SoDigitos(banco)) throw EBoleto(QStringLiteral("Código do banco inválido: \"%1\".").arg(banco));
    if (valorCentavos < 0) throw EBoleto(QStringLiteral("Valor do documento negativo."));
    if (valorCentavos > 9999999999LL) throw EBoleto(QStringLiteral("Valor do documento excede dez dígitos (máximo 99.999.999,99)."));
    if (campoLivre.size() != 25 || !SoDigitos(campoLivre))
        throw EBoleto(QStringLiteral("Campo livre do código de barras deve ter 25 dígitos: \"%1\".").arg(campoLivre));
    const QString fator = QString::number(FatorVencimento(vencimento)).rightJustified(4, QLatin1Char('0'));
    const QString valor = QString::number(valorCentavos).rightJustified(10, QLatin1Char('0'));
    // 3 + 1 + 4 + 10 + 25 = 43 digits. The check digit is computed over these and then inserted as
    // the fifth.
    const QString semDv = banco.toString() + QLatin1Char('9') + fator + valor + campoLivre.toString();
    const int dv = DigitoCodigoBarras(semDv);
    return semDv.left(4) + QString::number(dv) + semDv.mid(4);
}

QString LinhaDigitavel(QStringView cb) {
    if (cb.size() != 44 || !SoDigitos(cb)) throw EBoleto(QStringLiteral("Código de barras deve ter 44 dígitos."));
    // Indexes 4 to 18 (check digit, factor, value) are skipped here and close the line instead.
    const QString c1 = cb.left(4).toString() + cb.mid(19, 5).toString();
    const QString c2 = cb.mid(24, 10).toString();
    const QString c3 = cb.mid(34, 10).toString();
    const QString d1 = c1 + QString::number(Modulo10(c1));
    const QString d2 = c2 + QString::number(Modulo10(c2));
    const QString d3 = c3 + QString::number(Modulo10(c3));
    return d1.left(5) + QLatin1Char('.') + d1.mid(5) + QLatin1Char(' ') + d2.left(5) + QLatin1Char('.') + d2.mid(5) + QLatin1Char(' ') +
           d3.left(5) + QLatin1Char('.') + d3.mid(5) + QLatin1Char(' ') + cb.mid(4, 1).toString() + QLatin1Char(' ') +
           cb.mid(5, 14).toString();
}

QString CodigoBarrasDaLinha(QStringView linha) {
    const QString d = SomenteDigitos(linha);
    if (d.size() != 47) throw EBoleto(QStringLiteral("Linha digitável deve ter 47 dígitos."));
    // Start and length of the three fields; their check digits follow at indexes 9, 20 and 31.
    for (auto [ini, tam] : {std::pair{0, 9}, std::pair{10, 10}, std::pair{21, 10}}) {
        const int dv = d[ini + tam].unicode() - '0';
        if (Modulo10(QStringView(d).mid(ini, tam)) != dv)
            throw EBoleto(QStringLiteral("Dígito verificador do campo da linha digitável na posição %1 não confere.").arg(ini + tam + 1));
    }
    // Drops the three field digits and restores the bar code order: 4 + 1 + 14 + 5 + 10 + 10 = 44.
    const QString cb = d.left(4) + d.mid(32, 1) + d.mid(33, 14) + d.mid(4, 5) + d.mid(10, 10) + d.mid(21, 10);
    if (DigitoCodigoBarras(QString(cb.left(4) + cb.mid(5))) != cb[4].unicode() - '0')
        throw EBoleto(QStringLiteral("Dígito geral do código de barras não confere."));
    return cb;
}

}  // namespace kiv::banco
