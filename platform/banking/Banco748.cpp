// Sicredi (748): our-number year + byte + sequence with module 11 digit;
// collection files CNAB 400 (Sicredi layout) and CNAB 240.
#include "Banco.h"
#include "Cnab240.h"
#include "Cnab400.h"
#include "Modulos.h"
#include "Texto.h"

namespace kiv::banco {
namespace {

// Describes one bank to the shared slip and collection-file code, centred on an our-number made of
// year, byte and sequence. GerarCampoLivre checks the parts, computes two module 11 digits and
// stores the formatted number in NumeroBancario; both remittance writers strip that text back to
// nine digits instead of rebuilding it, so it must be generated first. On return,
// AjustarNossoNumero undoes the composition for either layout. Leiaute supplies the column tables,
// and the lambdas in GerarRemessa and LerRetorno fill or read the bank's own fields by name.
class TBanco748 final : public TBanco {
public:
    QString Codigo() const override { return QStringLiteral("748"); }
    QString Digito() const override { return QStringLiteral("X"); }
    QString Nome() const override { return QStringLiteral("Banco Cooperativo Sicredi S.A."); }

    QList<TOpcao> Carteiras() const override {
        return {{QStringLiteral("1 - Cobrança com Registro (A)"), 1, tcSimples, {}},
                {QStringLiteral("3 - Cobrança sem Registro (C)"), 3, tcSimples, {}}};
    }
    // The list replaces the inherited one altogether. Its four named species are the ones with a
    // letter of their own in CodigoEspecie; etOutros gets the default there.
    QList<TOpcao> Especies() const override {
        return {{QStringLiteral("DMI - Duplicata Mercantil por Indicação"), etDuplicataMercantil, {}, QStringLiteral("DMI")},
                {QStringLiteral("DSI - Duplicata de Serviço por Indicação"), etDuplicataServico, {}, QStringLiteral("DSI")},
                {QStringLiteral("RC - Recibo"), etRecibo, {}, QStringLiteral("RC")},
                {QStringLiteral("NP - Nota Promissória"), etNotaPromissoria, {}, QStringLiteral("NP")},
                {QStringLiteral("OU - Outros"), etOutros, {}, QStringLiteral("OU")}};
    }
    // The choice made here reaches the files as A or B in CNAB 400 and as 1 or 2 in CNAB 240,
    // where ebBancoEmite is the value tested and anything else counts as issued by the
    // beneficiary.
    QList<TOpcao> Emissoes() const override {
        return {{QStringLiteral("Beneficiário emite (B)"), ebBeneficiarioEmite, {}, {}},
                {QStringLiteral("Sicredi emite (A)"), ebBancoEmite, {}, {}}};
    }
    QList<TOpcao> Cobrancas() const override { return {{QStringLiteral("Cobrança Simples"), tcSimples, {}, {}}}; }
    // Choosing protest is not enough for the CNAB 400 file: GerarRemessa also wants DiasProtestar
    // above zero before it writes the instruction.
    QList<TOpcao> Protestos() const override {
        return {{QStringLiteral("Não Protestar"), tpNaoProtestar, {}, {}}, {QStringLiteral("Protestar"), tpProtestar, {}, {}}};
    }
    // Sicredi's CNAB 400 writes letters; its CNAB 240 the FEBRABAN codes.
    QString CodigoEspecie(int especie, int leiaute) const override {
        // This test must come first, or the letters below would end up in the CNAB 240 file.
        if (leiaute == lcCnab240) return TBanco::CodigoEspecie(especie, leiaute);
        switch (especie) {
        case etDuplicataMercantil: return QStringLiteral("A");
        case etNotaPromissoria: return QStringLiteral("C");
        case etRecibo: return QStringLiteral("G");
        case etDuplicataServico: return QStringLiteral("J");
        // Species without a letter of their own, etOutros among them, are written as "K".
        default: return QStringLiteral("K");
        }
    }

    // The beneficiary code of Sicredi has five digits.
    void ValidarCodigoCedente(const QString& codigo, int carteira) const override {
        const QString c = DigitosDoCodigo(codigo);
        // Unlike at Itaú, a blank code is refused for each wallet, because the code is part of the
        // free field and of the digit of the our-number.
        if (c.isEmpty() || c.size() > 5)
            throw EBoleto(QStringLiteral("Código do beneficiário \"%1\" inválido para a carteira %2 do Sicredi: informe até 5 dígitos.")
                              .arg(codigo.trimmed())
                              .arg(carteira));
    }

    QList<int> LeiautesCobranca() const override { return {lcCnab400, lcCnab240}; }

    // 11 - (sum % 11) with weights 2..9; 10 and 11 give 0.
    static int Digito11(const QString& s) {
        // The remainder runs from 0 to 10, so dv runs from 11 down to 1. Remainder 0 gives 11 and
        // remainder 1 gives 10, both turned into 0; remainder 2 gives 9 and remainder 10 gives 1.
        // The result is thus a single digit, as its slot requires.
        const int dv = 11 - SomaModulo11(s) % 11;
        return dv > 9 ? 0 : dv;
    }

    static QString posto(const TBoleto& b) {
        // When the slip has no Posto, the agency digit of the bank account stands in for it. The
        // result is used at two digits in the our-number check, in the free field and in the
        // printed agency code.
        const QString p = b.Posto.trimmed().isEmpty() ? b.Cedente.ContaBancaria.DigitoAgencia : b.Posto;
        return Numero(p, 2, QStringLiteral("Posto"));
    }

    // Sets the same four DadosGerados results as other banks do, but the slip must also bring a
    // valid ByteIdt. NumeroBancario is more than print: the remittances take the nine digits of
    // the our-number from it.
    void GerarCampoLivre(TBoleto& b) const override {
        const QString ag = Numero(b.Cedente.ContaBancaria.Agencia, 4, QStringLiteral("Agência"));
        const QString ps = posto(b);
        const QString ced = Numero(b.Cedente.CodigoCedente, 5, QStringLiteral("Código do beneficiário"));
        const QString byte = b.ByteIdt.trimmed();
        // The length test comes first so that byte[0] is never read from an empty string. Blank,
        // "1" and "23" are all refused; "2" to "9" pass.
        if (byte.size() != 1 || byte[0] < QLatin1Char('2') || byte[0] > QLatin1Char('9'))
            throw EBoleto(QStringLiteral("Byte de identificação do Sicredi deve ser de 2 a 9 (o beneficiário gera o nosso número): \"%1\".")
                              .arg(byte));
        // The year is part of the number. Without a valid processing date the current day supplies
        // it, so generating such a slip again in another year gives a different our-number and
        // digit.
        const QDate ref = b.DataProcessamento.isValid() ? b.DataProcessamento.date() : QDate::currentDate();
        // Eight digits: a date in 2024, byte 2 and sequence 12345 give "24212345".
        const QString nn = ref.toString(QStringLiteral("yy")) + byte + Numero(b.NossoNumero, 5, QStringLiteral("Nosso número"));
        // The digit covers agency, posto, beneficiary code and our-number in this order, 4 + 2 + 5
        // + 8 = 19 digits, so changing any of them changes the digit.
        const QString dv = QString::number(Digito11(ag + ps + ced + nn));
        const QString tipo = b.Carteira == 3 ? QStringLiteral("3") : QStringLiteral("1");
        // Widths are 1 + 1 + 8 + 1 + 4 + 2 + 5 + 1 + 1 = 24. The last digit but one tells whether
        // the slip has a value above zero: "1" if so, "0" for an open amount.
        const QString base = tipo + QLatin1Char('1') + nn + dv + ag + ps + ced +
                             (b.ValorDocumento > kiv::Money() ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char('0');
        TDadosGerados& g = b.DadosGerados;
        g.DigitoNossoNumero = dv;
        // The second check digit covers the 24 digits, the first one included, and completes the
        // 25; that is why dv must be known before base is put together.
        g.CampoLivre = base + QString::number(Digito11(base));
        // The example above prints as "24/212345-" plus the digit. Separators may change freely,
        // but the digits must remain exactly nine in this order, as the writers keep only the
        // digits.
        g.NumeroBancario = nn.left(2) + QLatin1Char('/') + nn.mid(2) + QLatin1Char('-') + dv;
        g.AgenciaCodigoCedente = ag + QLatin1Char('.') + ps + QLatin1Char('.') + ced;
    }

    // Sicredi, "Manual para cedentes do Sicredi – Cobrança padrão 240 posições"
    // (FEBRABAN 240 with file version 081 and batch 040): the cooperative's
    // agency at the agency, the beneficiary code at the account, the 9-digit
    // our-number (with digit) left-aligned at 38-57.
    static const TLeiaute* Leiaute240Sicredi() {
        // The common blocks are used unchanged, with only the two version numbers given. The
        // bank's differences are in what GerarRemessa240 writes into the standard fields.
        static const TLeiaute lt = Leiaute240(QStringLiteral("CNAB 240 Sicredi cobrança"), BlocosFebraban("081", "040"));
        return &lt;
    }

    // One table serves both directions of CNAB 240; CNAB 400 has one for each. Any other layout
    // gives nullptr. The tables are function statics, so the pointers stay valid for the life of
    // the program.
    const TLeiaute* Leiaute(int leiaute, bool remessa) const override {
        if (leiaute == lcCnab240) return Leiaute240Sicredi();
        if (leiaute != lcCnab400) return nullptr;
        static const TLeiaute rem = [] {
            TLeiaute l;
            l.nome = QStringLiteral("CNAB 400 Sicredi cobrança (remessa)");
            l.largura = 400;
            // Written out in full instead of using the common header, since the generation date
            // takes 8 columns here (95-102) and the beneficiary code stands at 27-31 in place of
            // agency and account.
            l.registros << Registro(
                "Header", 400,
                {A("#tipo", 1, 1, "0"), A("#operacao", 2, 2, "1"), A("literal", 3, 9, "REMESSA"), N("servico", 10, 11, "01"),
                 A("literal_servico", 12, 26), N("codigo_beneficiario", 27, 31), N("inscricao", 32, 45), N("banco", 77, 79, "748"),
                 A("nome_banco", 80, 94), N("data_geracao_amd", 95, 102), N("nsa", 111, 117), A("versao", 391, 394, "2.00"),
                 N("sequencial", 395, 400)});
            // The our-number field is exactly nine columns, year to digit. The fine is a
            // percentage inside this record, so there is no separate fine record. District, city
            // and state have no fields, which is why the address goes in as one text of 40
            // columns.
            l.registros << Registro("Detalhe", 400,
                                    {A("#tipo", 1, 1, "1"),
                                     A("tipo_cobranca", 2, 2, "A"),
                                     A("tipo_carteira", 3, 3, "A"),
                                     A("tipo_impressao", 4, 4, "A"),
                                     A("tipo_moeda", 17, 17, "A"),
                                     A("tipo_desconto", 18, 18, "A"),
                                     A("tipo_juros", 19, 19, "A"),
                                     N("nosso_numero", 48, 56),
                                     N("data_instrucao_amd", 63, 70),
                                     A("postagem", 72, 72),
                                     A("emissao", 74, 74),
                                     N("desconto_dia", 83, 92),
                                     N("percentual_multa", 93, 96),
                                     N("ocorrencia", 109, 110),
                                     A("numero_documento", 111, 120),
                                     N("vencimento", 121, 126),
                                     N("valor_titulo", 127, 139),
                                     A("especie", 149, 149),
                                     A("aceite", 150, 150),
                                     N("data_emissao", 151, 156),
                                     N("instrucao_protesto", 157, 158),
                                     N("dias_protesto", 159, 160),
                                     N("juros", 161, 173),
                                     N("data_desconto", 174, 179),
                                     N("desconto", 180, 192),
                                     N("zeros", 193, 205),
                                     N("abatimento", 206, 218),
                                     N("sacado_tipo_inscricao", 219, 219),
                                     N("zero", 220, 220, "0"),
                                     N("sacado_inscricao", 221, 234),
                                     A("sacado_nome", 235, 274),
                                     A("endereco", 275, 314),
                                     N("codigo_sacado_cooperativa", 315, 319),
                                     N("zeros2", 320, 325),
                                     N("cep", 327, 334),
                                     A("uso_empresa", 335, 339),
                                     A("sacador_inscricao", 340, 353),
                                     A("sacador_nome", 354, 394),
                                     N("sequencial", 395, 400)});
            // Repeats the beneficiary code, which the trailer lambda in GerarRemessa has to
            // supply.
            l.registros << Registro("Trailer", 400,
                                    {A("#tipo", 1, 1, "9"), A("remessa", 2, 2, "1"), N("banco", 3, 5, "748"),
                                     N("codigo_beneficiario", 6, 10), N("sequencial", 395, 400)});
            return l;
        }();
        static const TLeiaute ret = [] {
            TLeiaute l;
            l.nome = QStringLiteral("CNAB 400 Sicredi cobrança (retorno)");
            l.largura = 400;
            l.registros << Registro("Header", 400,
                                    {A("#tipo", 1, 1, "0"), A("#operacao", 2, 2, "2"), A("literal", 3, 9, "RETORNO"), N("servico", 10, 11),
                                     A("literal_servico", 12, 26), N("codigo_beneficiario", 27, 31), N("inscricao", 32, 45),
                                     N("banco", 77, 79), A("nome_banco", 80, 94), N("data_geracao_amd", 95, 102), N("nsa", 111, 117),
                                     A("versao", 390, 394), N("sequencial", 395, 400)});
            // The our-number comes back as a 15-column text field, wider than the nine digits
            // sent, so AjustarNossoNumero reduces it to digits before checking its length.
            l.registros << Registro("Detalhe", 400,
                                    {A("#tipo", 1, 1, "1"),
                                     A("tipo_cobranca", 14, 14),
                                     A("codigo_sacado_cooperativa", 15, 19),
                                     A("codigo_sacado_associado", 20, 24),
                                     A("boleto_dda", 25, 25),
                                     A("nosso_numero", 48, 62),
                                     N("ocorrencia", 109, 110),
                                     N("data_ocorrencia", 111, 116),
                                     A("numero_documento", 117, 126),
                                     N("vencimento", 147, 152),
                                     N("valor_titulo", 153, 165),
                                     A("especie", 175, 175),
                                     N("tarifa", 176, 188),
                                     N("outras_despesas", 189, 201),
                                     N("abatimento", 228, 240),
                                     N("desconto", 241, 253),
                                     N("valor_recebido", 254, 266),
                                     N("juros", 267, 279),
                                     N("multa", 280, 292),
                                     A("motivo", 319, 328),
                                     N("data_credito_amd", 329, 336),
                                     N("sequencial", 395, 400)});
            l.registros << Registro("Trailer", 400, {A("#tipo", 1, 1, "9"), N("sequencial", 395, 400)});
            return l;
        }();
        return remessa ? &rem : &ret;
    }

    QStringList GerarRemessa240(const QList<TBoleto*>& boletos, const TContextoRemessa& ctx) const {
        TVariacao240 v;
        // The account fields receive the beneficiary code, not the bank account, and the account
        // digit is set to empty text. Only the agency and its digit come from ContaBancaria.
        auto conta = [](TLinha& l, const TBoleto& b) {
            l.digitos(u"agencia", b.Cedente.ContaBancaria.Agencia).texto(u"dv_agencia", b.Cedente.ContaBancaria.DigitoAgencia);
            l.digitos(u"conta", b.Cedente.CodigoCedente).texto(u"dv_conta", QString());
        };
        v.headerArquivo = [conta](TLinha& l, const TBoleto& b, const TContextoRemessa&) {
            conta(l, b);
            l.texto(u"convenio", SomenteDigitos(b.Cedente.CodigoCedente));
        };
        v.headerLote = [conta](TLinha& l, const TBoleto& b, const TContextoRemessa&) {
            l.texto(u"operacao", u"R");
            conta(l, b);
            l.texto(u"convenio", SomenteDigitos(b.Cedente.CodigoCedente));
        };
        v.segmentoP = [conta](TLinha& l, const TBoleto& b) {
            conta(l, b);
            // Reads the number that GerarCampoLivre formatted: "24/212345-" plus digit becomes
            // nine plain digits. It is written as text so that it sits at the left of its 20
            // columns.
            l.texto(u"nosso_numero", SomenteDigitos(b.DadosGerados.NumeroBancario));
            l.numero(u"carteira", 1);
            // Issue and distribution are set from the same test so that they cannot disagree: 1
            // and "1" when the bank issues the slip, otherwise 2 and "2".
            l.numero(u"emissao", b.EmissaoBoleto == ebBancoEmite ? 1 : 2);
            l.texto(u"distribuicao", b.EmissaoBoleto == ebBancoEmite ? u"1" : u"2");
            // as in the CNAB 400: the "seu número" the bank gives back carries
            // the contract and competence when there are such
            const QString controle = ControleContratoCompetencia(b.CodigoContrato, b.Competencia);
            l.texto(u"numero_documento", controle.isEmpty() ? b.NumeroDocumento : controle);
        };
        // Without the namespace prefix the call would find this member function, which hides the
        // shared one and takes other arguments.
        return kiv::banco::GerarRemessa240(*this, *Leiaute240Sicredi(), boletos, ctx, v);
    }

    QStringList GerarRemessa(int leiaute, const QList<TBoleto*>& boletos, const TContextoRemessa& ctx) const override {
        if (leiaute == lcCnab240) return GerarRemessa240(boletos, ctx);
        TEscrita400 e;
        // The context is captured by reference and supplies the generation date and file number;
        // the shared writer has to run the lambda while ctx is still alive, as it does within this
        // call.
        e.header = [&ctx](TLinha& h, const TBoleto& p) {
            h.digitos(u"codigo_beneficiario", p.Cedente.CodigoCedente)
                .digitos(u"inscricao", p.Cedente.InscricaoFederal)
                .texto(u"nome_banco", u"SICREDI")
                .data(u"data_geracao_amd", ctx.geracao.date())
                .numero(u"nsa", ctx.sequencial);
        };
        e.detalhe = [&ctx](TLinha& d, const TBoleto& b) {
            // The nine digits come from NumeroBancario, as in segment P, so both layouts send the
            // same our-number as the printed slip.
            d.digitos(u"nosso_numero", SomenteDigitos(b.DadosGerados.NumeroBancario))
                .data(u"data_instrucao_amd", ctx.geracao.date())
                .texto(u"postagem", b.PostagemTitulo == ptPostar ? u"S" : u"N")
                .texto(u"emissao", b.EmissaoBoleto == ebBancoEmite ? u"A" : u"B")
                .numero(u"ocorrencia", 1)
                .texto(u"aceite", b.AceiteDocumento == adSim ? u"S" : u"N");
            // Sicredi gives back only the 10-character "seu número": it carries
            // the contract and competence when there are such, else the document
            const QString controle = ControleContratoCompetencia(b.CodigoContrato, b.Competencia);
            d.texto(u"numero_documento", controle.isEmpty() ? b.NumeroDocumento : controle);
            // The fine is held as an amount but sent as a percentage of the document, so a slip
            // with no positive value has nothing to relate it to and the field is not set.
            if (b.TipoMulta != tmSemMulta && b.ValorMulta > kiv::Money() && b.ValorDocumento > kiv::Money())
                d.numero(u"percentual_multa", PercentualMulta(b));
            // Both fields are set together or not at all; a protest type with 0 days leaves them
            // as the shared writer has them.
            if (b.TipoProtesto != tpNaoProtestar && b.DiasProtestar > 0)
                d.numero(u"instrucao_protesto", 6).numero(u"dias_protesto", b.DiasProtestar);
            // The address is touched only when the payer has one, and then the postal code is
            // written along with it.
            if (b.Sacado.TemEndereco) d.texto(u"endereco", EnderecoCompleto(b.Sacado.Endereco)).digitos(u"cep", b.Sacado.Endereco.CEP);
        };
        e.trailer = [](TLinha& t, const TBoleto& p) { t.digitos(u"codigo_beneficiario", p.Cedente.CodigoCedente); };
        return GerarRemessa400(*this, *Leiaute(lcCnab400, true), boletos, ctx, e);
    }

    // our-number: year (2), byte, sequence (5), digit
    static void AjustarNossoNumero(TBoleto& b) {
        const QString nn = SomenteDigitos(b.DadosGerados.NumeroBancario);
        // Nine digits mean the full composition: "242001237" gives digit "7" and, from positions 3
        // to 7 counted from 0, "00123", stored as "123". Year and byte are left out because
        // GerarCampoLivre adds them itself; they remain readable in NumeroBancario.
        if (nn.size() == 9) {
            b.DadosGerados.DigitoNossoNumero = nn.right(1);
            b.NossoNumero = SemZerosEsquerda(nn.mid(3, 5));
        } else {
            // Any other length cannot be split reliably, so all the digits are kept as the
            // our-number and DigitoNossoNumero is left untouched.
            b.NossoNumero = SemZerosEsquerda(nn);
        }
    }

    void LerRetorno(int leiaute, const QStringList& linhas, TBoletoList& saida) const override {
        if (leiaute == lcCnab240) {
            LerRetorno240(*this, *Leiaute240Sicredi(), linhas, saida,
                          [](TBoleto& b, const TLeitorLinha& t) {
                              AjustarNossoNumero(b);
                              // The remittance puts the contract and competence key in the
                              // document number, so what comes back there is copied to SeuNumero,
                              // where the CNAB 400 branch also leaves it.
                              b.SeuNumero = b.NumeroDocumento;
                              b.BancoRecebedor = t.texto(u"banco_cobrador");
                          },
                          Ocorrencias240(), {QStringLiteral("06"), QStringLiteral("17")});
            return;
        }
        // The codes cannot be shared with other banks: "15" is a settlement at a notary's office
        // here, while at Itaú it means rejected write-offs. The settlement codes passed below, 06,
        // 15 and 17, must agree with this table.
        static const QHash<QString, QString> oc = {
            {QStringLiteral("02"), QStringLiteral("Entrada confirmada")},
            {QStringLiteral("03"), QStringLiteral("Entrada rejeitada")},
            {QStringLiteral("06"), QStringLiteral("Liquidação normal")},
            {QStringLiteral("09"), QStringLiteral("Baixado automaticamente via arquivo")},
            {QStringLiteral("10"), QStringLiteral("Baixado conforme instruções da cooperativa")},
            {QStringLiteral("12"), QStringLiteral("Abatimento concedido")},
            {QStringLiteral("14"), QStringLiteral("Vencimento alterado")},
            {QStringLiteral("15"), QStringLiteral("Liquidação em cartório")},
            {QStringLiteral("17"), QStringLiteral("Liquidação após baixa")},
            {QStringLiteral("19"), QStringLiteral("Confirmação de recebimento de instrução de protesto")},
            {QStringLiteral("23"), QStringLiteral("Entrada de título em cartório")},
            {QStringLiteral("28"), QStringLiteral("Débito de tarifas/custas")},
        };
        const TLeiaute& lt = *Leiaute(lcCnab400, false);
        // Sicredi's header differs from the common one only in the date
        // width; the common reader takes the details.
        LerRetorno400(*this, lt, linhas, saida,
                      [](TBoleto& b, const TLeitorLinha& d) {
                          // Needs NumeroBancario already filled by the shared reader, just as in
                          // the CNAB 240 branch.
                          AjustarNossoNumero(b);
                          b.SeuNumero = d.texto(u"numero_documento");
                          // The credit date has its own field name and 8 columns in this layout,
                          // so it is read here by that name.
                          b.DataCredito = d.data(u"data_credito_amd");
                      },
                      oc, {QStringLiteral("06"), QStringLiteral("15"), QStringLiteral("17")});
    }
};

}  // namespace

// Gives access to the class hidden in the unnamed namespace. One object is created on the first
// call and serves all callers, which is fine because it has no data members and its overrides are
// const.
const TBanco& Banco748() {
    static const TBanco748 b;
    return b;
}

}  // namespace kiv::banco
