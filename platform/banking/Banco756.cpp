// Sicoob (756): our-number of 7 digits with the cooperative's weighted
// digit; collection files CNAB 240.
#include "Banco.h"
#include "Cnab240.h"
#include "Modulos.h"
#include "Texto.h"

namespace kiv::banco {
namespace {

class TBanco756 final : public TBanco {
public:
    QString Codigo() const override { return QStringLiteral("756"); }
    QString Digito() const override { return QStringLiteral("0"); }
    QString Nome() const override { return QStringLiteral("Banco Cooperativo Sicoob S.A."); }

    QList<TOpcao> Carteiras() const override
    {
        return {{QStringLiteral("1 - Simples com Registro"), 1, tcSimples, {}},
                {QStringLiteral("3 - Garantia Caucionada"), 3, tcCaucionada, {}}};
    }

    // Client code and its digit, digits only: "1.5" is refused, never read as 15.
    static QString Cliente(const QString &codigo, const QString &digito)
    {
        const QString c = codigo.trimmed(), d = digito.trimmed();
        if ((!c.isEmpty() && !SoDigitos(c)) || (!d.isEmpty() && !SoDigitos(d)))
            throw EBoleto(QStringLiteral("Código do cliente Sicoob deve conter somente dígitos: \"%1\" dígito \"%2\".").arg(c, d));
        return c + d;
    }

    // The modality of the agreement (01 simple with registration, 02 simple
    // without, 03 pledged, 05 payment book...) goes into the free field and
    // the remittance as given. It is required: a slip under another modality
    // than the agreement's is not taken by the bank.
    static QString Modalidade(const TBoleto &b)
    {
        const QString m = b.VariacaoCarteira.trimmed();
        if (m.isEmpty())
            throw EBoleto(QStringLiteral("Modalidade de cobrança do Sicoob não informada (variação da carteira: 01, 02, 03, 05...)."));
        if (!SoDigitos(m) || m.size() > 2 || m.toInt() == 0)
            throw EBoleto(QStringLiteral("Modalidade de cobrança do Sicoob inválida: \"%1\" (dois dígitos, como 01).").arg(m));
        return m.rightJustified(2, QLatin1Char('0'));
    }

    // The client code (with its digit) has up to seven digits.
    void ValidarCodigoCedente(const QString &codigo, int carteira) const override
    {
        const QString c = DigitosDoCodigo(codigo);
        if (c.isEmpty() || SemZerosEsquerda(c).size() > 7)
            throw EBoleto(QStringLiteral("Código do cliente \"%1\" inválido para a carteira %2 do Sicoob: informe até 7 dígitos.")
                              .arg(codigo.trimmed()).arg(carteira));
    }

    QList<int> LeiautesCobranca() const override { return {lcCnab240}; }

    // Cooperative (4), client (10) and our-number (7) weighted 3, 1, 9, 7
    // from the left; remainder 0 or 1 gives 0, otherwise 11 - remainder.
    static int DigitoNossoNumero(const QString &s)
    {
        static const int pesos[4] = {3, 1, 9, 7};
        int soma = 0;
        for (int i = 0; i < s.size(); ++i)
            soma += (s[i].unicode() - '0') * pesos[i % 4];
        const int r = soma % 11;
        return r <= 1 ? 0 : 11 - r;
    }

    void GerarCampoLivre(TBoleto &b) const override
    {
        const QString coop = Numero(b.Cedente.ContaBancaria.Agencia, 4, QStringLiteral("Cooperativa"));
        const QString cli = Numero(Cliente(b.Cedente.CodigoCedente, b.Cedente.DigitoCodigoCedente), 7, QStringLiteral("Código do cliente"));
        const QString nn = Numero(b.NossoNumero, 7, QStringLiteral("Nosso número"));
        const int dv = DigitoNossoNumero(coop + cli.rightJustified(10, QLatin1Char('0')) + nn);
        TDadosGerados &g = b.DadosGerados;
        g.DigitoNossoNumero = QString::number(dv);
        const QString modalidade = Modalidade(b);
        g.CampoLivre = QString::number(b.Carteira) + coop + modalidade + cli + nn + g.DigitoNossoNumero + QStringLiteral("001");
        g.NumeroBancario = nn + QLatin1Char('-') + g.DigitoNossoNumero;
        g.AgenciaCodigoCedente = coop + QStringLiteral(" / ") + cli;
    }

    const TLeiaute *Leiaute(int leiaute, bool) const override
    {
        if (leiaute != lcCnab240)
            return nullptr;
        static const TLeiaute lt = Leiaute240(QStringLiteral("CNAB 240 Sicoob cobrança"), BlocosFebraban("081", "040"));
        return &lt;
    }

    QStringList GerarRemessa(int, const QList<TBoleto *> &boletos, const TContextoRemessa &ctx) const override
    {
        TVariacao240 v;
        v.headerLote = [](TLinha &l, const TBoleto &, const TContextoRemessa &) { l.texto(u"operacao", u"R"); };
        v.segmentoP = [](TLinha &l, const TBoleto &b) {
            // our-number with digit (10), instalment "01", modality, form "4"
            const QString nn = (SomenteDigitos(b.DadosGerados.NumeroBancario)).rightJustified(10, QLatin1Char('0'));
            l.texto(u"nosso_numero", nn + QStringLiteral("01") + Modalidade(b) + QStringLiteral("4"));
            l.numero(u"carteira", 1);
            l.numero(u"emissao", b.EmissaoBoleto == ebBancoEmite ? 1 : 2);
            l.texto(u"distribuicao", b.EmissaoBoleto == ebBancoEmite ? u"1" : u"2");
        };
        return GerarRemessa240(*this, *Leiaute(lcCnab240, true), boletos, ctx, v);
    }

    void LerRetorno(int, const QStringList &linhas, TBoletoList &saida) const override
    {
        LerRetorno240(*this, *Leiaute(lcCnab240, false), linhas, saida,
                      [](TBoleto &b, const TLeitorLinha &t) {
                          // the first 10 positions hold the our-number and its digit
                          const QString campo = b.DadosGerados.NumeroBancario.left(10);
                          const QString nn = SomenteDigitos(campo);
                          if (nn.size() == 10) {
                              b.DadosGerados.DigitoNossoNumero = nn.right(1);
                              b.NossoNumero = SemZerosEsquerda(nn.left(9));
                          } else {
                              b.NossoNumero = SemZerosEsquerda(nn);
                          }
                          b.BancoRecebedor = t.texto(u"banco_cobrador");
                      },
                      Ocorrencias240(), {QStringLiteral("06"), QStringLiteral("17")});
    }
};

} // namespace

const TBanco &Banco756()
{
    static const TBanco756 b;
    return b;
}

} // namespace kiv::banco
