/*
 * Maps a bank code to its bank object and holds what the banks share: default option lists, slip
 * validation and completion, the CNAB 240 remittance writer and the readers of CNAB 240 and CNAB
 * 400 returns. A slip is completed by TBoleto::Gerar, which finds the bank and hands itself to
 * TBanco::Gerar. Remittance lines are built in file order while one running sequence feeds both
 * details and trailers. The return readers walk the lines once, check sequence, counts and pairing
 * as they go, and collect slips in a local list that reaches the caller's list only after the file
 * trailer has been accepted.
 */
#include "Banco.h"
#include "Modulos.h"
#include "Texto.h"
#include "Cnab400.h"
#include <optional>

namespace kiv::banco {

// Registered by the bank units.
const TBanco& Banco001();
const TBanco& Banco033();
const TBanco& Banco104();
const TBanco& Banco237();
const TBanco& Banco341();
const TBanco& Banco748();
const TBanco& Banco756();

// Yields three digits, or an empty string when the text does not start with a usable code. Only
// the character right after the digits is tested, so "341 - x" gives "341" whatever follows the
// blank, while "341.5" gives nothing.
QString NormalizarCodigoBanco(QStringView codigo) {
    // "341", "1", "341 - Itaú", "341-7", "1|...": the digits at the start,
    // followed by nothing or by a separator. "3411" or "1.5" is no bank code.
    const QStringView s = codigo.trimmed();
    // QChar::isDigit also accepts digits of other scripts; the 0x80 bound keeps the run to ASCII 0
    // to 9, which the comparisons in BancoPorCodigo rely on.
    qsizetype n = 0;
    while (n < s.size() && s[n].isDigit() && s[n].unicode() < 0x80) ++n;
    if (n == 0) return {};
    if (n < s.size()) {
        const QChar sep = s[n];
        if (sep != QLatin1Char(' ') && sep != QLatin1Char('-') && sep != QLatin1Char('|') && sep != QLatin1Char('=')) return {};
    }
    // Zeros are dropped only while more than three digits remain: "0341" becomes "341" and "0001"
    // becomes "001", but "1341" keeps four digits and is refused below. Short codes are then
    // filled up, so "1" becomes "001".
    QString d = s.left(n).toString();
    while (d.size() > 3 && d.startsWith(QLatin1Char('0'))) d.remove(0, 1);
    if (d.size() > 3) return {};
    return d.rightJustified(3, QLatin1Char('0'));
}

// Throws EBoleto when no bank is found, so the reference can be used without a test. LinhasRemessa
// and LerRetornoDe compare the addresses of the results to tell banks apart, which requires one
// lasting object per bank.
const TBanco& BancoPorCodigo(QStringView codigo) {
    const QString c = NormalizarCodigoBanco(codigo);
    if (c == QLatin1String("001")) return Banco001();
    // Both codes lead to the same object, so a comparison by address takes 033 and 353 as one
    // bank. conferirBanco has to repeat this pair because it compares text.
    if (c == QLatin1String("033") || c == QLatin1String("353")) return Banco033();
    if (c == QLatin1String("104")) return Banco104();
    if (c == QLatin1String("237")) return Banco237();
    if (c == QLatin1String("341")) return Banco341();
    if (c == QLatin1String("748")) return Banco748();
    if (c == QLatin1String("756")) return Banco756();
    // Blank text also normalizes to an empty code, so it has to be tested before c.isEmpty() to
    // get its own message. What is left after both tests is a well-formed code of a bank without a
    // branch above.
    if (codigo.trimmed().isEmpty()) throw EBoleto(QStringLiteral("Banco não informado."));
    if (c.isEmpty())
        throw EBoleto(
            QStringLiteral("Código de banco \"%1\" inválido: informe os três dígitos do banco (por exemplo 341).").arg(codigo.trimmed()));
    throw EBoleto(
        QStringLiteral("Banco \"%1\" não é atendido pelos serviços de boleto (bancos atendidos: 001, 033, 104, 237, 341, 748, 756).")
            .arg(codigo.trimmed()));
}

// The last character is kept even when it is a zero: "00120" gives "120", "000" gives "0" and an
// empty string stays empty.
QString SemZerosEsquerda(const QString& s) {
    qsizetype i = 0;
    while (i + 1 < s.size() && s[i] == QLatin1Char('0')) ++i;
    return s.mid(i);
}

// Contract 123 in March 2025 gives "C123P2503"; the day of the date is lost. A contract of zero or
// less, or an invalid date, gives an empty string instead of an error.
QString ControleContratoCompetencia(int contrato, const QDate& competencia) {
    if (contrato <= 0 || !competencia.isValid()) return {};
    return QStringLiteral("C%1P%2").arg(contrato).arg(competencia.toString(QStringLiteral("yyMM")));
}

// ---------------------------------------------------------------- options

QList<TOpcao> TBanco::Especies() const {
    // CodigoEspecie has a case for the first four kinds; etOutros reaches 99 through its default
    // branch. A kind added here without a case there would also go out as 99.
    return {
        {QStringLiteral("DM - Duplicata Mercantil"), etDuplicataMercantil, {}, QStringLiteral("DM")},
        {QStringLiteral("DS - Duplicata de Serviço"), etDuplicataServico, {}, QStringLiteral("DS")},
        {QStringLiteral("RC - Recibo"), etRecibo, {}, QStringLiteral("RC")},
        {QStringLiteral("NP - Nota Promissória"), etNotaPromissoria, {}, QStringLiteral("NP")},
        {QStringLiteral("OU - Outros"), etOutros, {}, QStringLiteral("OU")},
    };
}

QList<TOpcao> TBanco::Emissoes() const {
    return {
        {QStringLiteral("Beneficiário emite"), ebBeneficiarioEmite, {}, {}},
        {QStringLiteral("Banco emite"), ebBancoEmite, {}, {}},
    };
}

QList<TOpcao> TBanco::Cobrancas() const {
    return {
        {QStringLiteral("Cobrança Simples"), tcSimples, {}, {}},
        {QStringLiteral("Cobrança Caucionada"), tcCaucionada, {}, {}},
        {QStringLiteral("Cobrança Descontada"), tcDescontada, {}, {}},
    };
}

QList<TOpcao> TBanco::Protestos() const {
    // Segment P writes these choices as protest codes 1, 2 and 3 in this order. The first two
    // count only with DiasProtestar above zero; otherwise code 3 is written.
    return {
        {QStringLiteral("Protestar Dias Corridos"), tpDiasCorridos, {}, {}},
        {QStringLiteral("Protestar Dias Úteis"), tpDiasUteis, {}, {}},
        {QStringLiteral("Não Protestar"), tpNaoProtestar, {}, {}},
    };
}

// Turns the user's selector into a layout the bank has. With a bank listing 240 then 400,
// selectors 0, 1 and 2 give 240, 240 and 400; with one listing only 400, all three give 400. The
// bank's list must not be empty, since first() is taken from it.
int TBanco::LeiauteRemessa(int seletor) const {
    const QList<int> l = LeiautesCobranca();
    // 0 asks for CNAB 240, 2 for CNAB 400, 1 for the bank's main layout (the
    // first it lists): before banks offered both, 1 and 2 both meant CNAB 400
    // where there was one, and 353 (Santander) with 1 wrote CNAB 240.
    switch (seletor) {
    case 0:
        if (l.contains(lcCnab240)) return lcCnab240;
        break;
    case 1: return l.first();
    case 2:
        if (l.contains(lcCnab400)) return lcCnab400;
        break;
    default: throw EBoleto(QStringLiteral("Seletor de leiaute %1 desconhecido (0 = CNAB 240, 1 ou 2 = CNAB 400).").arg(seletor));
    }
    // the bank publishes only the other layout: that one is the file it accepts
    return l.first();
}

// The two layouts give the same digits different meanings: "02" is a duplicata mercantil in CNAB
// 240 but a promissory note in CNAB 400, and "12" is a promissory note in the first and a
// duplicata de serviço in the second. The layout passed must therefore be that of the file being
// written.
QString TBanco::CodigoEspecie(int especie, int leiaute) const {
    if (leiaute == lcCnab240) {
        switch (especie) {
        case etDuplicataMercantil: return QStringLiteral("02");
        case etDuplicataServico: return QStringLiteral("04");
        case etNotaPromissoria: return QStringLiteral("12");
        case etRecibo: return QStringLiteral("17");
        default: return QStringLiteral("99");
        }
    }
    switch (especie) {
    case etDuplicataMercantil: return QStringLiteral("01");
    case etNotaPromissoria: return QStringLiteral("02");
    case etRecibo: return QStringLiteral("05");
    case etDuplicataServico: return QStringLiteral("12");
    default: return QStringLiteral("99");
    }
}

// ---------------------------------------------------------------- slip

QString TBanco::Numero(const QString& texto, int tamanho, const QString& nomeCampo) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) throw EBoleto(QStringLiteral("%1 não informado.").arg(nomeCampo));
    if (!SoDigitos(t)) throw EBoleto(QStringLiteral("%1 deve conter somente dígitos: \"%2\".").arg(nomeCampo, t));
    // Zeros go before the length is tested, so padding typed by the user does not count against
    // the limit: "000123" with tamanho 5 becomes "00123", while "123456" is refused.
    const QString s = SemZerosEsquerda(t);
    if (s.size() > tamanho) throw EBoleto(QStringLiteral("%1 \"%2\" excede %3 dígitos.").arg(nomeCampo, t).arg(tamanho));
    return s.rightJustified(tamanho, QLatin1Char('0'));
}

// Accepts digits with dashes and dots and returns the digits alone. The two lengths differ as soon
// as another character is present: "12.345-6" has six on both sides and gives "123456", whereas
// "12/34" has four digits against five characters and gives an empty string.
QString TBanco::DigitosDoCodigo(const QString& codigo) {
    const QString t = codigo.trimmed();
    const QString c = SomenteDigitos(t);
    if (c.size() != QString(t).remove(QLatin1Char('-')).remove(QLatin1Char('.')).size()) return {};
    return c;
}

void TBanco::ValidarCarteira(int carteira) const {
    for (const TOpcao& o : Carteiras())
        if (o.Valor == carteira) return;
    // Zero is reported as missing only after the bank's list was searched, so a bank that offers a
    // wallet numbered 0 can still use it.
    if (carteira == 0) throw EBoleto(QStringLiteral("Carteira não informada para o banco %1.").arg(Codigo()));
    throw EBoleto(QStringLiteral("Carteira %1 não é oferecida pelo banco %2.").arg(carteira).arg(Codigo()));
}

// Refuses by throwing at the first problem found and changes nothing in the slip. The wallet is
// checked first because the check of the beneficiary code takes it as an argument.
void TBanco::ValidarComum(const TBoleto& b) const {
    ValidarCarteira(b.Carteira);
    ValidarCodigoCedente(b.Cedente.CodigoCedente, b.Carteira);
    if (!b.DataVencimento.isValid()) throw EBoleto(QStringLiteral("Data de vencimento não informada."));
    // The due-date factor repeats every 9000 days and the bank reads it as
    // the nearest date of its cycle: a due date 9000 days or more after the
    // slip's processing date would be read as a date of the current cycle.
    const QDate emissao = b.DataProcessamento.isValid() ? b.DataProcessamento.date() : QDate::currentDate();
    // A due date 9010 days ahead gives 9010 / 9000 = 1 whole cycle, so the message names the date
    // 9000 days earlier, 10 days after processing. A due date before the processing date gives a
    // negative count and passes this test.
    if (emissao.daysTo(b.DataVencimento) >= 9000)
        throw EBoleto(
            QStringLiteral("Data de vencimento %1 fora do ciclo do fator de vencimento: o fator se repete a cada 9000 dias "
                           "e o banco a leria como %2.")
                .arg(b.DataVencimento.toString(QStringLiteral("dd/MM/yyyy")),
                     b.DataVencimento.addDays(-9000 * (emissao.daysTo(b.DataVencimento) / 9000)).toString(QStringLiteral("dd/MM/yyyy"))));
    // Only a negative value is refused; a slip of zero value passes.
    if (b.ValorDocumento < kiv::Money()) throw EBoleto(QStringLiteral("Valor do documento negativo."));
    // The barcode has ten digits for the value in cents, and 9999999999 cents is the largest
    // amount that fits.
    if (b.ValorDocumento.toCents() > 9999999999LL)
        throw EBoleto(QStringLiteral("Valor do documento excede dez dígitos (máximo 99.999.999,99)."));
}

// The steps depend on each other: validation keeps bad data out of the barcode, GerarCampoLivre
// has to run before CampoLivre is used, and the typeable line is derived from the finished
// barcode. A bank's data that changes later needs the whole sequence again.
void TBanco::Gerar(TBoleto& b) const {
    ValidarComum(b);
    GerarCampoLivre(b);
    TDadosGerados& g = b.DadosGerados;
    g.CodigoBancoComDigito = CodigoComDigito();
    g.NomeDoBanco = Nome();
    g.CodigoDeBarras = MontarCodigoBarras(Codigo(), b.DataVencimento, b.ValorDocumento.toCents(), g.CampoLivre);
    g.LinhaDigitavel = LinhaDigitavel(g.CodigoDeBarras);
}

void TBoleto::Gerar() {
    // Cleared before the bank lookup, so a slip that fails there or in validation does not keep
    // the barcode of its earlier data. LinhasRemessa takes an empty barcode as the sign that a
    // slip still has to be completed. Anything else stored in DadosGerados, such as
    // NumeroBancario, is lost here too.
    DadosGerados = TDadosGerados{};
    BancoPorCodigo(Cedente.ContaBancaria.Banco).Gerar(*this);
}

// ---------------------------------------------------------------- CNAB 240 collection

const QHash<QString, QString>& Ocorrencias240() {
    // Built once, on first use, and kept until the program ends, so callers may hold the
    // reference. A code missing from the table is no error: ocorrencia describes it as
    // "Ocorrência" plus the code.
    static const QHash<QString, QString> t = {
        {QStringLiteral("02"), QStringLiteral("Entrada confirmada")},
        {QStringLiteral("03"), QStringLiteral("Entrada rejeitada")},
        {QStringLiteral("04"), QStringLiteral("Transferência de carteira/entrada")},
        {QStringLiteral("05"), QStringLiteral("Transferência de carteira/baixa")},
        {QStringLiteral("06"), QStringLiteral("Liquidação")},
        {QStringLiteral("07"), QStringLiteral("Confirmação do recebimento da instrução de desconto")},
        {QStringLiteral("08"), QStringLiteral("Confirmação do recebimento do cancelamento do desconto")},
        {QStringLiteral("09"), QStringLiteral("Baixa")},
        {QStringLiteral("11"), QStringLiteral("Títulos em carteira (em ser)")},
        {QStringLiteral("12"), QStringLiteral("Confirmação do recebimento da instrução de abatimento")},
        {QStringLiteral("13"), QStringLiteral("Confirmação do recebimento do cancelamento do abatimento")},
        {QStringLiteral("14"), QStringLiteral("Confirmação do recebimento da alteração de vencimento")},
        {QStringLiteral("15"), QStringLiteral("Franco de pagamento")},
        {QStringLiteral("17"), QStringLiteral("Liquidação após baixa ou liquidação de título não registrado")},
        {QStringLiteral("19"), QStringLiteral("Confirmação do recebimento da instrução de protesto")},
        {QStringLiteral("20"), QStringLiteral("Confirmação do recebimento da sustação de protesto")},
        {QStringLiteral("23"), QStringLiteral("Remessa a cartório")},
        {QStringLiteral("24"), QStringLiteral("Retirada de cartório e manutenção em carteira")},
        {QStringLiteral("25"), QStringLiteral("Protestado e baixado")},
        {QStringLiteral("26"), QStringLiteral("Instrução rejeitada")},
        {QStringLiteral("27"), QStringLiteral("Confirmação do pedido de alteração de outros dados")},
        {QStringLiteral("28"), QStringLiteral("Débito de tarifas/custas")},
        {QStringLiteral("29"), QStringLiteral("Ocorrências do pagador")},
        {QStringLiteral("30"), QStringLiteral("Alteração de dados rejeitada")},
    };
    return t;
}

namespace {

// Keeps the bank's code as it came and decides whether it settles the title. Liquidacao has to be
// set before the amounts are read, because ValorPago is derived from it in LerSegmentoU and
// LerDetalhe400.
void ocorrencia(TBoleto& b, const QString& codigo, const QHash<QString, QString>& tabela, const QStringList& liquidacoes) {
    b.OcorrenciaOriginal = codigo;
    b.DescricaoOcorrenciaOriginal = tabela.value(codigo, QStringLiteral("Ocorrência %1").arg(codigo));
    b.Liquidacao = liquidacoes.contains(codigo);
}

// The bank code at the start of a header must be the bank's.
void conferirBanco(const TBanco& banco, const QString& noArquivo, int linha, int posicao) {
    const QString esperado = banco.Codigo();
    // A file marked 353 is accepted for the bank whose code is 033, in line with BancoPorCodigo.
    // The reverse is not covered, as the comparison runs one way only.
    const bool santander = esperado == QLatin1String("033") && noArquivo == QLatin1String("353");
    if (noArquivo != esperado && !santander)
        throw EArquivoBancario(linha, posicao, QStringLiteral("o arquivo é do banco %1, não do banco %2.").arg(noArquivo, esperado));
}

}  // namespace

namespace {

// The pieces of a CNAB 240 collection remittance, one per record kind.
struct TRemessa240 {
    // The four members refer to the arguments of GerarRemessa240, so an object of this type must
    // not outlive that call.
    const TBanco& banco;
    const TLeiaute& lt;
    const TContextoRemessa& ctx;
    // Optional per-bank steps for the two headers and segment P. Each runs after the common fields
    // were set and just before the line is turned into text; an empty one is skipped.
    const TVariacao240& var;

    // Whatever is not marked as an individual is written as 2, including a person whose type was
    // left at some other value.
    int tipoInscricao(const TPessoa& p) const { return p.TipoInscricao == tiPessoaFisica ? 1 : 2; }

    // agency and account where the record has them
    void conta(TLinha& l, const TContaBancaria& cc) const {
        if (l.tem(u"agencia")) l.digitos(u"agencia", cc.Agencia);
        if (l.tem(u"dv_agencia")) l.texto(u"dv_agencia", cc.DigitoAgencia);
        if (l.tem(u"conta")) l.digitos(u"conta", cc.Conta);
        if (l.tem(u"dv_conta")) l.texto(u"dv_conta", cc.DigitoConta);
    }

    // Starts a segment with what segments P, Q and R have in common. The batch number is fixed at
    // 1 because the file is written with a single batch, and the record name must exist in the
    // layout, since the pointer found is dereferenced at once.
    TLinha detalhe(const char16_t* registro, int sequencial) const {
        TLinha l(*lt.registro(registro), lt.largura);
        l.numero(u"banco", banco.Codigo().toInt()).numero(u"lote", 1).numero(u"sequencial", sequencial);
        l.numero(u"movimento", 1);
        return l;
    }

    // The company's data comes from the slip passed, which GerarRemessa240 takes from the head of
    // the list. The beneficiaries of the other slips do not reach the headers, so a list should
    // hold slips of one beneficiary.
    QString headerArquivo(const TBoleto& p) const {
        const TPessoa& ced = p.Cedente;
        TLinha ha(*lt.registro(u"Header de arquivo"), lt.largura);
        ha.numero(u"banco", banco.Codigo().toInt());
        ha.numero(u"tipo_inscricao", tipoInscricao(ced));
        ha.digitos(u"inscricao", ced.InscricaoFederal);
        conta(ha, ced.ContaBancaria);
        ha.texto(u"nome_empresa", ced.Nome);
        ha.texto(u"nome_banco", banco.Nome());
        // This is the field ConferirDirecao240 looks at: the 1 makes the return reader refuse a
        // remittance that is handed to it by mistake.
        ha.numero(u"codigo_remessa", 1);
        ha.data(u"data_geracao", ctx.geracao.date());
        // Written as six digits on the 24-hour clock, so 14:05:09 becomes 140509.
        if (ha.tem(u"hora_geracao")) ha.digitos(u"hora_geracao", ctx.geracao.time().toString(QStringLiteral("HHmmss")));
        ha.numero(u"nsa", ctx.sequencial);
        if (var.headerArquivo) var.headerArquivo(ha, p, ctx);
        return ha.str();
    }

    QString headerLote(const TBoleto& p) const {
        const TPessoa& ced = p.Cedente;
        TLinha hl(*lt.registro(u"Header de lote"), lt.largura);
        hl.numero(u"banco", banco.Codigo().toInt());
        hl.numero(u"lote", 1);
        hl.numero(u"tipo_inscricao", tipoInscricao(ced));
        hl.digitos(u"inscricao", ced.InscricaoFederal);
        conta(hl, ced.ContaBancaria);
        hl.texto(u"nome_empresa", ced.Nome);
        // The same number as "nsa" in the file header, so both headers identify the same
        // remittance.
        hl.numero(u"numero_remessa", ctx.sequencial);
        hl.data(u"data_gravacao", ctx.geracao.date());
        if (var.headerLote) var.headerLote(hl, p, ctx);
        return hl.str();
    }

    // Segment P: the title (our-number, due date, value, interest, discount,
    // protest and write-off instructions).
    QString segmentoP(const TBoleto& b, int sequencial) const {
        TLinha sp = detalhe(u"Segmento P", sequencial);
        conta(sp, b.Cedente.ContaBancaria);
        sp.texto(u"numero_documento", b.NumeroDocumento);
        sp.data(u"vencimento", b.DataVencimento);
        sp.valor(u"valor_titulo", b.ValorDocumento);
        sp.digitos(u"especie", banco.CodigoEspecie(b.EspecieTitulo, lcCnab240));
        sp.texto(u"aceite", b.AceiteDocumento == adSim ? u"A" : u"N");
        // A slip without a document date takes the date the file is generated, which keeps the
        // field from going out empty.
        sp.data(u"data_emissao", b.DataDocumento.isValid() ? b.DataDocumento : ctx.geracao.date());
        // interest: 1 = value per day, 2 = monthly rate, 3 = exempt
        const int codJuros = b.TipoJuro == tjValorDia ? 1 : b.TipoJuro == tjTaxaMensal ? 2 : 3;
        sp.numero(u"codigo_juros", codJuros);
        if (codJuros != 3) {
            // Without a date of its own, interest starts the day after the due date: due on the
            // 10th, it counts from the 11th. Exempt slips skip this block, so neither date nor
            // amount is set for them.
            sp.data(u"data_juros", b.DataMoraJuros.isValid() ? b.DataMoraJuros : b.DataVencimento.addDays(1));
            sp.valor(u"juros", b.ValorMoraJuros);
        }
        // A discount needs both an amount and a limit date. With one of them missing, none of the
        // three discount fields is set here.
        if (b.ValorBonificacao > kiv::Money() && b.DataDesconto.isValid()) {
            sp.numero(u"codigo_desconto", 1);  // fixed value up to the date
            sp.data(u"data_desconto", b.DataDesconto);
            sp.valor(u"desconto", b.ValorBonificacao);
        }
        sp.valor(u"iof", b.ValorIOF);
        sp.valor(u"abatimento", b.ValorAbatimento);
        // The reference the bank sends back: LerSegmentoT reads the same field into SeuNumero,
        // which lets a returned title be matched to its slip. CodigoBoleto stands in when the slip
        // has no number of its own.
        sp.texto(u"uso_empresa", b.SeuNumero.isEmpty() ? QString::number(b.CodigoBoleto) : b.SeuNumero);
        // A protest type with zero days counts as no protest, so code 3 is written and the number
        // of days is left out.
        const bool protesta = b.TipoProtesto != tpNaoProtestar && b.DiasProtestar > 0;
        sp.numero(u"codigo_protesto", !protesta ? 3 : b.TipoProtesto == tpDiasUteis ? 2 : 1);
        if (protesta) sp.numero(u"dias_protesto", b.DiasProtestar);
        sp.numero(u"codigo_baixa", b.BaixaDevolucao ? 1 : 2);
        // The days are set only together with code 1; with code 2 a number left in
        // DiasBaixaDevolucao is ignored.
        if (b.BaixaDevolucao) sp.numero(u"dias_baixa", b.DiasBaixaDevolucao);
        if (sp.tem(u"moeda")) sp.numero(u"moeda", 9);
        if (var.segmentoP) var.segmentoP(sp, b);
        return sp.str();
    }

    // Segment Q: the payer.
    QString segmentoQ(const TBoleto& b, int sequencial) const {
        TLinha sq = detalhe(u"Segmento Q", sequencial);
        sq.numero(u"tipo_inscricao", tipoInscricao(b.Sacado));
        sq.digitos(u"inscricao", b.Sacado.InscricaoFederal);
        sq.texto(u"nome", b.Sacado.Nome);
        // Without an address, these fields keep what the new line starts with, and the segment is
        // still written.
        if (b.Sacado.TemEndereco) {
            const TEndereco& e = b.Sacado.Endereco;
            sq.texto(u"endereco", EnderecoCompleto(e));
            sq.texto(u"bairro", e.Bairro);
            // Filling to eight digits restores a leading zero lost by numeric storage: "1234567"
            // becomes "01234567", written as 01234 and 567. An empty code becomes 00000 and 000.
            const QString cep = SomenteDigitos(e.CEP).rightJustified(8, QLatin1Char('0'));
            sq.digitos(u"cep", cep.left(5));
            sq.digitos(u"sufixo_cep", cep.mid(5, 3));
            sq.texto(u"cidade", e.Cidade);
            sq.texto(u"uf", e.Estado);
        }
        return sq.str();
    }

    // Segment R: the fine, written only when the slip has one.
    QString segmentoR(const TBoleto& b, int sequencial) const {
        TLinha sr = detalhe(u"Segmento R", sequencial);
        sr.numero(u"codigo_multa", 1);  // fixed value
        // The fine starts on the same date as the interest in segment P, with the same fallback to
        // the day after the due date.
        sr.data(u"data_multa", b.DataMoraJuros.isValid() ? b.DataMoraJuros : b.DataVencimento.addDays(1));
        sr.valor(u"multa", b.ValorMulta);
        return sr.str();
    }

    QString trailerLote(int detalhes) const {
        TLinha tl(*lt.registro(u"Trailer de lote"), lt.largura);
        tl.numero(u"banco", banco.Codigo().toInt()).numero(u"lote", 1);
        // The 2 stands for the batch header and this trailer. Two slips, one of them with a fine,
        // make 5 details and a count of 7.
        tl.numero(u"qtd_registros", detalhes + 2);
        return tl.str();
    }

    QString trailerArquivo(int registros) const {
        const TRegistro& rta = *lt.registro(u"Trailer de arquivo");
        TLinha ta(rta, lt.largura);
        ta.numero(u"banco", banco.Codigo().toInt());
        // Some layouts hold the batch number of this record as a constant; it is filled in only
        // where the layout leaves it open.
        if (rta.campo(u"lote")->fixo.isEmpty()) ta.numero(u"lote", 9999);
        ta.numero(u"qtd_lotes", 1);
        ta.numero(u"qtd_registros", registros);
        return ta.str();
    }
};

}  // namespace

// Writes file header, batch header, the segments of each slip, batch trailer and file trailer, in
// that order. The slips must already be completed, as LinhasRemessa does, because nothing here
// generates their numbers.
QStringList GerarRemessa240(const TBanco& banco, const TLeiaute& lt, const QList<TBoleto*>& boletos, const TContextoRemessa& ctx,
                            const TVariacao240& var) {
    if (boletos.isEmpty()) throw EBoleto(QStringLiteral("Nenhum boleto para gerar a remessa."));
    const TRemessa240 r{banco, lt, ctx, var};
    QStringList linhas;
    linhas << r.headerArquivo(*boletos.first()) << r.headerLote(*boletos.first());
    // Number of the last detail written. A first slip with a fine takes 1, 2 and 3, and the next
    // one without a fine takes 4 and 5; the segments follow one another without gaps, as
    // ConferirDetalhe also demands of a return.
    int seq = 0;
    for (const TBoleto* b : boletos) {
        linhas << r.segmentoP(*b, seq + 1) << r.segmentoQ(*b, seq + 2);
        seq += 2;
        // A fine needs both a type and a positive value. The increment happens only when the
        // segment is written, so a slip without a fine leaves no hole in the sequence.
        if (b->TipoMulta != tmSemMulta && b->ValorMulta > kiv::Money()) linhas << r.segmentoR(*b, ++seq);
    }
    linhas << r.trailerLote(seq);
    // The 1 is this trailer itself, not yet in the list. With 2 headers, 5 details and the batch
    // trailer there are 8 lines so far, and the count written is 9.
    linhas << r.trailerArquivo(static_cast<int>(linhas.size()) + 1);
    return linhas;
}

namespace {

// The direction of a CNAB 240 file. Position 143 of the file header says
// 1 (remittance) or 2 (return), but some banks leave it 0 or blank (Sicoob
// writes "0" on its returns): then the segments decide.
void ConferirDirecao240(const TLeitorLinha& h) {
    // Only an explicit 1 is refused. Any other content passes, and LerRetorno240 then turns the
    // file down if it meets a remittance segment.
    const QString codigo = h.bruto(u"codigo_remessa");
    if (codigo == QLatin1String("1"))
        throw EArquivoBancario(1, 143, QStringLiteral("o header não é de arquivo de retorno (código \"1\", remessa; esperado \"2\")."));
}

// The batch of a CNAB 240 return being read: its number, its records and
// the sequence of its details.
struct TLote240 {
    // Kept as the four characters of the header, not as a number, so details and trailer must
    // repeat it exactly, zeros included.
    QString numero;
    int registros = 0;  // header, details and trailer so far
    int detalhes = 0;
};

// The optional holds a value exactly while a batch is open. The record count starts at 1 for the
// header, and the detail count at 0, so numbering restarts in each batch.
void AbrirLote(std::optional<TLote240>& lote, const QString& l, int n) {
    if (lote) throw EArquivoBancario(n, 8, QStringLiteral("header de lote sem o trailer do lote %1.").arg(lote->numero));
    lote = TLote240{l.mid(3, 4), 1, 0};
}

// A detail must belong to the open batch and follow the one before it:
// a removed or repeated line breaks the sequence.
void ConferirDetalhe(std::optional<TLote240>& lote, const QString& l, int n) {
    if (!lote) throw EArquivoBancario(n, 8, QStringLiteral("registro de detalhe fora de lote (falta o header de lote)."));
    if (l.mid(3, 4) != lote->numero)
        throw EArquivoBancario(n, 4, QStringLiteral("detalhe do lote %1 dentro do lote %2.").arg(l.mid(3, 4), lote->numero));
    const QString seq = l.mid(8, 5);
    // T and U are numbered separately: the first title of a batch has 1 and 2, the second 3 and 4.
    const int esperado = lote->detalhes + 1;
    if (!SoDigitos(seq) || seq.toInt() != esperado)
        throw EArquivoBancario(
            n, 9,
            QStringLiteral("sequencial \"%1\" do registro no lote; esperado %2 (registro removido, repetido ou fora de ordem).")
                .arg(seq)
                .arg(esperado));
    ++lote->detalhes;
    ++lote->registros;
}

// The batch trailer counts the batch's records. FEBRABAN counts header,
// details and trailer; some banks (Santander) count the details alone:
// either is taken, any other count is refused.
void FecharLote(std::optional<TLote240>& lote, const TRegistro& rl, const QString& l, int n, int& lotes) {
    if (!lote) throw EArquivoBancario(n, 8, QStringLiteral("trailer de lote sem header de lote."));
    if (l.mid(3, 4) != lote->numero)
        throw EArquivoBancario(n, 4, QStringLiteral("trailer do lote %1 fecha o lote %2.").arg(l.mid(3, 4), lote->numero));
    // The trailer is added before the comparison because it counts itself. Two titles make 4
    // details, so a trailer saying 6 or 4 is accepted and 5 is refused.
    ++lote->registros;
    const TLeitorLinha t(rl, l, n);
    const std::int64_t qtd = t.numero(u"qtd_registros");
    if (qtd != lote->registros && qtd != lote->detalhes)
        throw EArquivoBancario(n, rl.campo(u"qtd_registros")->inicio,
                               QStringLiteral("trailer de lote informa %1 registros; o lote tem %2 (%3 detalhes).")
                                   .arg(qtd)
                                   .arg(lote->registros)
                                   .arg(lote->detalhes));
    // Closing the batch is what allows another header or the file trailer to follow; the number of
    // closed batches is checked later against the file trailer.
    lote.reset();
    ++lotes;
}

void FecharArquivo240(const TRegistro& ra, const QString& l, int n, int lotes) {
    const TLeitorLinha t(ra, l, n);
    const std::int64_t qtdLotes = t.numero(u"qtd_lotes");
    if (qtdLotes != lotes)
        throw EArquivoBancario(n, ra.campo(u"qtd_lotes")->inicio,
                               QStringLiteral("trailer de arquivo informa %1 lotes; o arquivo tem %2.").arg(qtdLotes).arg(lotes));
    const std::int64_t qtd = t.numero(u"qtd_registros");
    // The trailer's own line number serves as the record count. That holds because the reader
    // refuses blank lines in between and content after the trailer, so a line is a record.
    if (qtd != n)
        throw EArquivoBancario(n, ra.campo(u"qtd_registros")->inicio,
                               QStringLiteral("trailer de arquivo informa %1 registros; o arquivo tem %2.").arg(qtd).arg(n));
}

// What every title record of a return begins with: the bank, the
// occurrence, the our-number as in the file, the wallet and the document.
void LerIdentificacao(TBoleto& b, const TBanco& banco, const TLeitorLinha& r, const QHash<QString, QString>& ocorrencias,
                      const QStringList& liquidacoes) {
    b.Cedente.ContaBancaria.Banco = banco.Codigo();
    ocorrencia(b, r.bruto(u"ocorrencia"), ocorrencias, liquidacoes);
    // The result is dropped on purpose: numero throws when the field holds something other than
    // digits, while the raw text read above would let it through.
    r.numero(u"ocorrencia");
    b.DadosGerados.NumeroBancario = r.texto(u"nosso_numero");
    b.NossoNumero = b.DadosGerados.NumeroBancario;
    // Where the record has no wallet, Carteira is left as it was; LerRetornoDe later replaces a 0
    // with the wallet set on the file object.
    if (r.tem(u"carteira")) b.Carteira = static_cast<int>(r.numero(u"carteira"));
    b.NumeroDocumento = r.texto(u"numero_documento");
}

void LerSegmentoT(TBoleto& b, const TBanco& banco, const TLeitorLinha& t, const QHash<QString, QString>& ocorrencias,
                  const QStringList& liquidacoes) {
    LerIdentificacao(b, banco, t, ocorrencias, liquidacoes);
    b.SeuNumero = t.texto(u"uso_empresa");
    b.DataVencimento = t.data(u"vencimento");
    b.ValorDocumento = t.valor(u"valor_titulo");
    b.ValorDespesaCobranca = t.valor(u"tarifa");
    b.Sacado.Nome = t.texto(u"sacado_nome");
    // The field comes filled with zeros on the left. One made of zeros only ends up as "0", not as
    // an empty string.
    b.Sacado.InscricaoFederal = SemZerosEsquerda(t.texto(u"sacado_inscricao"));
    b.MotivoRejeicaoComando = t.texto(u"motivo");
}

// Segment U: the amounts of the payment. "valor_pago" (78-92) is what the
// payer paid, before the bank's fee.
void LerSegmentoU(TBoleto& b, const TLeitorLinha& u) {
    b.ValorMoraJuros = u.valor(u"juros");
    b.ValorDesconto = u.valor(u"desconto");
    b.ValorAbatimento = u.valor(u"abatimento");
    b.ValorIOF = u.valor(u"iof");
    b.ValorRecebido = u.valor(u"valor_pago");
    b.ValorOutrasDespesas = u.valor(u"outras_despesas");
    b.ValorOutrosCreditos = u.valor(u"outros_creditos");
    b.DataOcorrencia = u.data(u"data_ocorrencia");
    b.DataCredito = u.data(u"data_credito");
    // An amount counts as paid only if the occurrence is a settlement; otherwise ValorPago is zero
    // even though ValorRecebido keeps what the file says. Liquidacao comes from segment T, so that
    // one has to be read first.
    b.ValorPago = b.Liquidacao ? b.ValorRecebido : kiv::Money();
}

}  // namespace

// Reads the lines as a small state machine with three states kept beside the loop: the open batch,
// the title waiting for its segment U, and whether the file trailer was seen. Any break in that
// order throws with line and position. The list of lines must not be empty.
void LerRetorno240(const TBanco& banco, const TLeiaute& lt, const QStringList& linhas, TBoletoList& saida,
                   const std::function<void(TBoleto&, const TLeitorLinha&)>& ajustar, const QHash<QString, QString>& ocorrencias,
                   const QStringList& liquidacoes) {
    const TRegistro* ha = lt.registro(u"Header de arquivo");
    const TRegistro* rt = lt.registro(u"Segmento T");
    const TRegistro* ru = lt.registro(u"Segmento U");
    const TRegistro* tl = lt.registro(u"Trailer de lote");
    const TRegistro* ta = lt.registro(u"Trailer de arquivo");
    if (!ha->identifica(linhas.first())) throw EArquivoBancario(1, 8, QStringLiteral("esperado o header de arquivo (registro tipo 0)."));
    {
        const TLeitorLinha h(*ha, linhas.first(), 1);
        conferirBanco(banco, h.bruto(u"banco"), 1, 1);
        ConferirDirecao240(h);
    }
    // Slips are gathered here, and each is added right after it is allocated. An exception further
    // on therefore leaves saida as it was.
    TBoletoList lidos(true);
    // Set from a segment T until its segment U, null the rest of the time. Both the pairing checks
    // and the end of the file are judged by it.
    TBoleto* atual = nullptr;
    std::optional<TLote240> lote;
    int lotes = 0;
    bool fim = false;
    for (int i = 1; i < linhas.size(); ++i) {
        const int n = i + 1;
        const QString& l = linhas[i];
        // Tested before the blank-line check, so even an empty line after the trailer is refused;
        // LerRetornoDe removes such lines before calling.
        if (fim) throw EArquivoBancario(n, 0, QStringLiteral("conteúdo após o trailer de arquivo."));
        if (l.trimmed().isEmpty()) throw EArquivoBancario(n, 0, QStringLiteral("linha vazia no meio do arquivo."));
        if (l.mid(0, 3) != linhas.first().mid(0, 3))
            throw EArquivoBancario(
                n, 1, QStringLiteral("código do banco \"%1\" difere do header (\"%2\").").arg(l.mid(0, 3), linhas.first().mid(0, 3)));
        // Indexing at 7 here and at 13 below needs lines of at least 14 characters. LerRetornoDe
        // provides that by padding them to the layout's width.
        const QChar tipo = l[7];
        if (tipo == QLatin1Char('3')) {
            const QChar seg = l[13];
            if (seg == QLatin1Char('P') || seg == QLatin1Char('Q') || seg == QLatin1Char('R') || seg == QLatin1Char('S'))
                throw EArquivoBancario(n, 14,
                                       QStringLiteral("segmento %1 é de remessa: o arquivo é uma remessa, não um retorno.").arg(seg));
            if (seg != QLatin1Char('T') && seg != QLatin1Char('U'))
                throw EArquivoBancario(n, 14,
                                       QStringLiteral("segmento \"%1\" desconhecido no retorno de cobrança (esperado T ou U).").arg(seg));
            if (seg == QLatin1Char('T') && atual)
                throw EArquivoBancario(n, 14, QStringLiteral("esperado o segmento U do título da linha anterior, encontrado segmento T."));
            if (seg == QLatin1Char('U') && !atual)
                throw EArquivoBancario(n, 14, QStringLiteral("segmento U sem o segmento T que o antecede."));
            // Comes after the pairing checks, so a lost segment is reported by its name and not
            // just as a jump in the sequence. It applies to T and U alike.
            ConferirDetalhe(lote, l, n);
            if (seg == QLatin1Char('T')) {
                const TLeitorLinha t(*rt, l, n);
                atual = new TBoleto;
                lidos.Add(atual);
                LerSegmentoT(*atual, banco, t, ocorrencias, liquidacoes);
                // The bank's own step sees segment T only and runs before segment U is read.
                // Amounts it sets are overwritten by LerSegmentoU, but a change to Liquidacao
                // still decides ValorPago there.
                if (ajustar) ajustar(*atual, t);
            } else {
                LerSegmentoU(*atual, TLeitorLinha(*ru, l, n));
                atual = nullptr;
            }
            continue;
        }
        // From here on the record is not a detail, so a title still waiting for its segment U can
        // no longer be completed: a batch cannot close in the middle of a title.
        if (atual) throw EArquivoBancario(n, 14, QStringLiteral("esperado o segmento U do título da linha anterior."));
        if (tipo == QLatin1Char('1')) {
            AbrirLote(lote, l, n);
        } else if (tipo == QLatin1Char('5')) {
            FecharLote(lote, *tl, l, n, lotes);
        } else if (tipo == QLatin1Char('9')) {
            if (lote) throw EArquivoBancario(n, 8, QStringLiteral("trailer de arquivo antes do trailer do lote %1.").arg(lote->numero));
            FecharArquivo240(*ta, l, n, lotes);
            fim = true;
        } else if (tipo == QLatin1Char('0')) {
            throw EArquivoBancario(n, 8, QStringLiteral("segundo header de arquivo (registro tipo 0)."));
        } else {
            throw EArquivoBancario(n, 8, QStringLiteral("tipo de registro \"%1\" desconhecido (esperado 1, 3, 5 ou 9).").arg(tipo));
        }
    }
    // Tested before the missing trailer, since a file cut after a segment T lacks both and this
    // message says more precisely where it stops.
    if (atual) throw EArquivoBancario(linhas.size(), 0, QStringLiteral("arquivo termina antes do segmento U do último título."));
    if (!fim)
        throw EArquivoBancario(linhas.size(), 0, QStringLiteral("arquivo incompleto: termina sem o trailer de arquivo (registro tipo 9)."));
    // Reached only when the trailer was accepted and no title is left half read, so the caller
    // gets the whole return or nothing.
    saida.Assumir(lidos);
}

namespace {

// Every CNAB 400 record carries its own line number at 395-400: a removed
// or repeated line breaks it.
void ConferirSequencial400(const TRegistro& r, const QString& l, int n) {
    const TCampo* seq = r.campo(u"sequencial");
    // A layout without this field is not checked for sequence. Otherwise the header must carry 1,
    // the first detail 2, and so on up to the trailer.
    if (!seq) return;
    const std::int64_t s = TLeitorLinha(r, l, n).numero(u"sequencial");
    if (s != n)
        throw EArquivoBancario(
            n, seq->inicio,
            QStringLiteral("sequencial do registro %1; esperado %2 (registro removido, repetido ou fora de ordem).").arg(s).arg(n));
}

// Where the bank's trailer counts the file's titles and sums their face
// values (fields "qtd_detalhes", "valor_total"), they must match.
void ConferirTrailer400(const TRegistro& r, const QString& l, int n, int detalhes, const kiv::Money& total) {
    const TLeitorLinha t(r, l, n);
    // The field is looked up first so that a layout without it skips the comparison. Three titles
    // of 100,00 must meet a trailer saying 3 and, where it has a total, 300,00.
    if (r.campo(u"qtd_detalhes") && t.numero(u"qtd_detalhes") != detalhes)
        throw EArquivoBancario(
            n, r.campo(u"qtd_detalhes")->inicio,
            QStringLiteral("trailer informa %1 títulos; o arquivo tem %2.").arg(t.numero(u"qtd_detalhes")).arg(detalhes));
    if (r.campo(u"valor_total") && t.valor(u"valor_total") != total)
        throw EArquivoBancario(n, r.campo(u"valor_total")->inicio,
                               QStringLiteral("trailer informa valor total %1; os títulos somam %2.")
                                   .arg(t.valor(u"valor_total").toString(2), total.toString(2)));
}

void LerDetalhe400(TBoleto& b, const TBanco& banco, const TLeitorLinha& r, const QHash<QString, QString>& ocorrencias,
                   const QStringList& liquidacoes) {
    LerIdentificacao(b, banco, r, ocorrencias, liquidacoes);
    // Layouts differ in the fields they carry. A missing amount becomes zero and a missing date an
    // invalid QDate, whereas fields read without these helpers or a tem() test, such as
    // "valor_titulo", have to exist in the layout.
    auto valor = [&r](const char16_t* c) { return r.tem(c) ? r.valor(c) : kiv::Money(); };
    auto data = [&r](const char16_t* c) { return r.tem(c) ? r.data(c) : QDate(); };
    b.DataOcorrencia = data(u"data_ocorrencia");
    b.DataVencimento = data(u"vencimento");
    b.ValorDocumento = r.valor(u"valor_titulo");
    b.ValorDespesaCobranca = valor(u"tarifa");
    b.ValorOutrasDespesas = valor(u"outras_despesas");
    b.ValorIOF = valor(u"iof");
    b.ValorAbatimento = valor(u"abatimento");
    b.ValorDesconto = valor(u"desconto");
    b.ValorRecebido = valor(u"valor_recebido");
    b.ValorMoraJuros = valor(u"juros");
    b.ValorMulta = valor(u"multa");
    b.ValorOutrosCreditos = valor(u"outros_creditos");
    b.DataCredito = data(u"data_credito");
    if (r.tem(u"motivo")) b.MotivoRejeicaoComando = r.texto(u"motivo");
    if (r.tem(u"sacado_nome")) b.Sacado.Nome = r.texto(u"sacado_nome");
    if (r.tem(u"uso_empresa")) b.SeuNumero = r.texto(u"uso_empresa");
    // what the payer paid: the amount received as most banks report it
    // gross; a bank that reports it net corrects it in its own step
    b.ValorPago = b.Liquidacao ? b.ValorRecebido : kiv::Money();
}

}  // namespace

// One record holds a whole title here, so there are no batches and no pairing to follow; the line
// number, the optional trailer totals and the trailer itself show whether the file is complete. As
// in LerRetorno240, saida changes only at the end.
void LerRetorno400(const TBanco& banco, const TLeiaute& lt, const QStringList& linhas, TBoletoList& saida,
                   const std::function<void(TBoleto&, const TLeitorLinha&)>& ajustar, const QHash<QString, QString>& ocorrencias,
                   const QStringList& liquidacoes) {
    const TRegistro* h = lt.registro(u"Header");
    const TRegistro* d = lt.registro(u"Detalhe");
    const TRegistro* t = lt.registro(u"Trailer");
    const QString& l0 = linhas.first();
    if (!l0.startsWith(QLatin1String("02")))
        throw EArquivoBancario(1, 1, QStringLiteral("esperado o header de retorno (\"02RETORNO\"), encontrado \"%1\".").arg(l0.left(9)));
    {
        const TLeitorLinha lh(*h, l0, 1);
        conferirBanco(banco, lh.bruto(u"banco"), 1, h->campo(u"banco")->inicio);
        ConferirSequencial400(*h, l0, 1);
    }
    TBoletoList lidos(true);
    // Sum of the face values read so far, compared with the trailer in ConferirTrailer400.
    kiv::Money total;
    bool fim = false;
    for (int i = 1; i < linhas.size(); ++i) {
        const int n = i + 1;
        const QString& l = linhas[i];
        if (fim) throw EArquivoBancario(n, 0, QStringLiteral("conteúdo após o trailer (registro tipo 9)."));
        if (l.trimmed().isEmpty()) throw EArquivoBancario(n, 0, QStringLiteral("linha vazia no meio do arquivo."));
        // Handled before the detail test, so the trailer never becomes a slip and the number of
        // slips read equals the number of detail lines before it.
        if (t->identifica(l)) {
            ConferirSequencial400(*t, l, n);
            ConferirTrailer400(*t, l, n, lidos.GetCountItems(), total);
            fim = true;
            continue;
        }
        if (!d->identifica(l)) {
            // Looks for the detail's identifying field, whose name starts with "#", only to quote
            // its constant in the message; without one, the quoted value is empty.
            const TCampo* id = nullptr;
            for (const TCampo& c : d->campos)
                if (c.nome.startsWith(QLatin1Char('#'))) {
                    id = &c;
                    break;
                }
            throw EArquivoBancario(n, 1,
                                   QStringLiteral("tipo de registro \"%1\" desconhecido (esperado \"%2\" ou \"9\").")
                                       .arg(l.left(1), id ? id->fixo : QString()));
        }
        const TLeitorLinha r(*d, l, n);
        ConferirSequencial400(*d, l, n);
        auto* b = new TBoleto;
        lidos.Add(b);
        LerDetalhe400(*b, banco, r, ocorrencias, liquidacoes);
        // Added before the bank's own step runs, so the total matches the values as the file
        // states them even if that step changes the slip.
        total += b->ValorDocumento;
        // Unlike in CNAB 240, this step runs after the amounts are filled in, ValorPago included,
        // so a bank can correct them here.
        if (ajustar) ajustar(*b, r);
    }
    if (!fim) throw EArquivoBancario(linhas.size(), 0, QStringLiteral("arquivo incompleto: termina sem o trailer (registro tipo 9)."));
    saida.Assumir(lidos);
}

}  // namespace kiv::banco
