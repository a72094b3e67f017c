// Caixa Econômica Federal (104), SIGCB: beneficiary code of 6 digits,
// our-number of 17 (wallet, issuer 4, sequence 15); collection files in
// Caixa's CNAB 240.
#include "Banco.h"
#include "Cnab240.h"
#include "Modulos.h"
#include "Texto.h"

namespace kiv::banco {
namespace {

// 11 - (sum % 11) with weights 2..9; above 9 gives 0.
int Digito11(const QString& s) {
    // A remainder of 2 gives 9 and one of 10 gives 1, but remainders 0 and 1 give 11 and 10, which
    // do not fit one column. Folding both to 0 keeps the result a single digit.
    const int dv = 11 - SomaModulo11(s) % 11;
    return dv > 9 ? 0 : dv;
}

class TBanco104 final : public TBanco {
public:
    QString Codigo() const override { return QStringLiteral("104"); }
    QString Digito() const override { return QStringLiteral("0"); }
    QString Nome() const override { return QStringLiteral("Caixa Econômica Federal"); }

    QList<TOpcao> Carteiras() const override {
        return {{QStringLiteral("1 - RG - Cobrança Registrada"), 1, tcSimples, {}},
                {QStringLiteral("2 - SR - Cobrança Sem Registro"), 2, tcSimples, {}}};
    }
    QList<TOpcao> Cobrancas() const override {
        return {{QStringLiteral("Cobrança Simples"), tcSimples, {}, {}}, {QStringLiteral("Cobrança Caucionada"), tcCaucionada, {}, {}}};
    }

    // The SIGCB beneficiary code has six digits.
    void ValidarCodigoCedente(const QString& codigo, int carteira) const override {
        const QString c = DigitosDoCodigo(codigo);
        // The size is taken after leading zeros are dropped, so 00123456 passes and 1234567
        // throws. An empty code throws too, since the slip and the remittance are both built on
        // it.
        if (c.isEmpty() || SemZerosEsquerda(c).size() > 6)
            throw EBoleto(
                QStringLiteral("Código do beneficiário \"%1\" inválido para a carteira %2 da Caixa: informe os 6 dígitos do código SIGCB.")
                    .arg(codigo.trimmed())
                    .arg(carteira));
    }

    QList<int> LeiautesCobranca() const override { return {lcCnab240}; }

    // The first digit is 2 for wallet 2 and 1 for any other wallet, then comes a fixed 4, then the
    // sequence in 15 columns: wallet 1 with number 123 gives 14000000000000123. GerarCampoLivre
    // and segment P both call this, so slip and file carry the same number.
    static QString NossoNumero17(const TBoleto& b) {
        return QString::number(b.Carteira == 2 ? 2 : 1) + QLatin1Char('4') + Numero(b.NossoNumero, 15, QStringLiteral("Nosso número"));
    }

    void GerarCampoLivre(TBoleto& b) const override {
        const QString ben = Numero(b.Cedente.CodigoCedente, 6, QStringLiteral("Código do beneficiário"));
        const QString dvBen = QString::number(Digito11(ben));
        const QString nn = NossoNumero17(b);
        TDadosGerados& g = b.DadosGerados;
        g.DigitoNossoNumero = QString::number(Digito11(nn));
        // beneficiary (6) + digit, our-number 3-5, constant 1 (wallet),
        // our-number 6-8, constant 2 (issuer), our-number 9-17, digit
        const QString base = ben + dvBen + nn.mid(2, 3) + nn.mid(0, 1) + nn.mid(5, 3) + nn.mid(1, 1) + nn.mid(8, 9);
        // The 24 digits of base plus this one make the 25 of a slip's free field. The two single
        // digits are cut from the our-number itself: for 14000000000000123 the part after the
        // beneficiary digit reads 000 1 000 4 000000123. The sum runs over dvBen as well, so this
        // digit has to be computed last.
        g.CampoLivre = base + QString::number(Digito11(base));
        g.NumeroBancario = nn + QLatin1Char('-') + g.DigitoNossoNumero;
        // Padding does not cut: agency 123 becomes 0123, while one with more than four digits is
        // shown whole.
        g.AgenciaCodigoCedente = SomenteDigitos(b.Cedente.ContaBancaria.Agencia).rightJustified(4, QLatin1Char('0')) + QLatin1Char('/') +
                                 ben + QLatin1Char('-') + dvBen;
    }

    const TLeiaute* Leiaute(int leiaute, bool) const override {
        if (leiaute != lcCnab240) return nullptr;
        // Built on the first call and kept until the program ends, so the returned pointer stays
        // valid. Remittance and return share this one layout, hence the unnamed second parameter.
        static const TLeiaute lt = [] {
            TBlocos240 b = BlocosFebraban("050", "030");
            // Each of the four blocks fills 40 columns without a gap: 33-72 in the file header,
            // 34-73 in the batch header, 18-57 in segments P and T. Moving one field means moving
            // its neighbours too.
            b.contaHeaderArquivo = {N("uso_banco", 33, 52), N("agencia", 53, 57), A("dv_agencia", 58, 58), N("codigo_beneficiario", 59, 64),
                                    N("uso_banco2", 65, 72)};
            b.contaHeaderLote = {
                N("codigo_beneficiario_lote", 34, 39), N("uso_banco", 40, 53), N("agencia", 54, 58), A("dv_agencia", 59, 59),
                N("codigo_beneficiario", 60, 65),      N("uso_banco2", 66, 73)};
            b.contaP = {N("agencia", 18, 22), A("dv_agencia", 23, 23), N("codigo_beneficiario", 24, 29), N("uso_banco", 30, 40),
                        N("nosso_numero", 41, 57)};
            b.contaT = {N("agencia", 18, 22), A("dv_agencia", 23, 23), N("codigo_beneficiario", 24, 29), N("uso_banco", 30, 40),
                        A("nosso_numero", 41, 57)};
            return Leiaute240(QStringLiteral("CNAB 240 Caixa cobrança (SIGCB)"), b);
        }();
        return &lt;
    }

    QStringList GerarRemessa(int, const QList<TBoleto*>& boletos, const TContextoRemessa& ctx) const override {
        TVariacao240 v;
        auto ben = [](const TBoleto& b) { return Numero(b.Cedente.CodigoCedente, 6, QStringLiteral("Código do beneficiário")); };
        v.headerArquivo = [ben](TLinha& l, const TBoleto& b, const TContextoRemessa&) { l.digitos(u"codigo_beneficiario", ben(b)); };
        v.headerLote = [ben](TLinha& l, const TBoleto& b, const TContextoRemessa&) {
            l.texto(u"operacao", u"R");
            l.digitos(u"codigo_beneficiario_lote", ben(b));
            l.digitos(u"codigo_beneficiario", ben(b));
        };
        v.segmentoP = [ben](TLinha& l, const TBoleto& b) {
            l.digitos(u"codigo_beneficiario", ben(b));
            l.digitos(u"nosso_numero", NossoNumero17(b));
            // The wallet column is fixed at 1; the slip's own wallet reaches the file through the
            // first digit of the our-number.
            l.numero(u"carteira", 1);
            l.numero(u"emissao", b.EmissaoBoleto == ebBancoEmite ? 1 : 2);
            l.texto(u"distribuicao", b.EmissaoBoleto == ebBancoEmite ? u"1" : u"2");
        };
        return GerarRemessa240(*this, *Leiaute(lcCnab240, true), boletos, ctx, v);
    }

    void LerRetorno(int, const QStringList& linhas, TBoletoList& saida) const override {
        LerRetorno240(*this, *Leiaute(lcCnab240, false), linhas, saida,
                      [](TBoleto& b, const TLeitorLinha& t) {
                          const QString nn = SomenteDigitos(b.DadosGerados.NumeroBancario);
                          // A full 17-digit number loses its wallet and issuer digits, so
                          // 14000000000000123 comes back as 123, the form NossoNumero17 starts
                          // from. Another length is kept whole except for leading zeros.
                          b.NossoNumero = SemZerosEsquerda(nn.size() == 17 ? nn.mid(2) : nn);
                          b.BancoRecebedor = t.texto(u"banco_cobrador");
                      },
                      Ocorrencias240(), {QStringLiteral("06"), QStringLiteral("17")});
    }
};

}  // namespace

const TBanco& Banco104() {
    static const TBanco104 b;
    return b;
}

}  // namespace kiv::banco
