/*
 * Asks for search values, runs one joined query over the company's properties and rebuilds the
 * result in nClientDataSet as groups of rows for the grid. DataModuleCreate sets up the parameters
 * and the in-memory columns; each run then copies the parameters into the F fields, builds the
 * statement from those that are filled and loads the rows. A filled IMOVEL field tells a group's
 * first row from the rows under it, and both the loader and the drawing code depend on that. The
 * two row actions read the current row's codes and hand them to other modules.
 */
#include "nKivDPConsultaImovel_U.h"

#include "Dialogos.h"
#include "Nutildb.h"
#include "nKivContratoComum.h"
#include "PortaJanelas.h"
#include "TnDMClientDataSet.h"

const QString TnKivDPConsultaImovel::kSelecioneImovel = QStringLiteral("Selecione um imóvel antes!");

namespace {
using nKivContrato::AplicarDicionario;
// Text that is not a whole number, blank text included, comes back as 0, which CarregarDados reads
// as no filter. So " 12 " gives 12, while "12a" gives 0. Where a real 0 matters, as in
// ChecarListaContrato, the caller has to look at the text again.
int comoInteiro(const QString& t) {
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? v : 0;
}
}  // namespace

void TnKivDPConsultaImovel::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPConsultaImovel>(lista, exec, host,
                                     {.categoria = QStringLiteral("03 Consultas"),
                                      .caption = QStringLiteral("Consulta de Imóveis"),
                                      .index = 5,
                                      .modulos = TnConjuntoModulos{52},
                                      .separador = true});
}

void TnKivDPConsultaImovel::DataModuleCreate() {
    TnDMPowerParamGrid::DataModuleCreate();
    Caption = QStringLiteral("Consulta de Imóveis");
    auto& p = npqPowerParam;
    p.Adicionar({.alias = QStringLiteral("pCodigoEscrit"),
                 .caption = QStringLiteral("Empresa"),
                 .posicao = 0,
                 .dicionario = QStringLiteral("CodigoEscrit"),
                 .tipo = TnTipoCampo::Inteiro,
                 .visivel = false});
    p.Adicionar({.alias = QStringLiteral("pPessoa"),
                 .caption = QStringLiteral("Pessoa"),
                 .posicao = 1,
                 .grupo = QStringLiteral("Pessoas "),
                 .dicionario = QStringLiteral("CODIGOPESSOAFIN"),
                 .tipo = TnTipoCampo::Inteiro,
                 .obrigatorio = true,
                 .consulta = QStringLiteral("TnDuzDCPESSOAFINANCEIRO"),
                 .consultaCampos = QStringLiteral("CODIGOPESSOAFIN")});
    p.Adicionar({.alias = QStringLiteral("pEmpreendimento"),
                 .caption = QStringLiteral("Empreendimento"),
                 .posicao = 2,
                 .grupo = QStringLiteral("Empreendimentos "),
                 .dicionario = QStringLiteral("CODIGOEMPREEND"),
                 .tipo = TnTipoCampo::Inteiro});
    p.Adicionar({.alias = QStringLiteral("pLogradouro"),
                 .caption = QStringLiteral("Logradouro"),
                 .posicao = 3,
                 .grupo = QStringLiteral("Endereços "),
                 .dicionario = QStringLiteral("CODIGOLOGRADORO")});
    p.Adicionar({.alias = QStringLiteral("pNumero"), .caption = QStringLiteral("Número"), .posicao = 4, .tipo = TnTipoCampo::Inteiro});
    p.Adicionar({.alias = QStringLiteral("pComplemento"), .caption = QStringLiteral("Complemento"), .posicao = 5});
    p.Adicionar({.alias = QStringLiteral("pBairro"),
                 .caption = QStringLiteral("Bairro"),
                 .posicao = 6,
                 .dicionario = QStringLiteral("CODIGOBAIRRO")});
    // Both boxes may be ticked, so the value is a list such as "0;1", which ChecarListaContrato
    // splits.
    p.Adicionar({.alias = QStringLiteral("pSemContrato"),
                 .caption = QStringLiteral("Contrato"),
                 .posicao = 7,
                 .grupo = QStringLiteral("Contratos "),
                 .ctrl = ntcCheckListBox,
                 .nomesValores = QStringLiteral("0=Sem Contrato;1=Com Contrato")});
    p.Adicionar({.alias = QStringLiteral("pReferenciaImovel"),
                 .caption = QStringLiteral("Referência"),
                 .posicao = 8,
                 .grupo = QStringLiteral("Imóvel"),
                 .dicionario = QStringLiteral("REF")});
    p.Adicionar({.alias = QStringLiteral("pQuadra"), .caption = QStringLiteral("Quadra"), .posicao = 9});
    p.Adicionar({.alias = QStringLiteral("pLote"), .caption = QStringLiteral("Lote"), .posicao = 10});

    TnClientDataSet& ds = nClientDataSet;
    ds.AdicionarInteiro(QStringLiteral("CodigoEscrit")).Visible = false;
    // IMOVEL is filled on header rows only and stays empty on the rows below them. TextoFaixa and
    // nDBGridDrawColumnCell recognise a header by it, so a detail row must not set it.
    ds.AdicionarTexto(QStringLiteral("IMOVEL"), 10).Visible = false;
    AplicarDicionario(ds.AdicionarInteiro(QStringLiteral("CodigoImovel")), "CODIGOIMOVEL");
    ds.FieldByName(QStringLiteral("CodigoImovel")).DisplayLabel = QStringLiteral("Imóvel");
    ds.AdicionarInteiro(QStringLiteral("CodigoProprietario")).Visible = false;
    // The text sizes here and the left() cuts in CarregarDados go together: 40 for the owner, 39
    // for the tenant, 40 for the guarantor, 30 for the development and 120 for the address. Change
    // a size in both places.
    ds.AdicionarTexto(QStringLiteral("NomeProprietario"), 40).DisplayLabel = QStringLiteral("Proprietário");
    ds.AdicionarInteiro(QStringLiteral("CodigoInquilino")).Visible = false;
    ds.AdicionarTexto(QStringLiteral("NomeInquilino"), 39).DisplayLabel = QStringLiteral("Inquilino");
    ds.AdicionarInteiro(QStringLiteral("CodigoFiador")).Visible = false;
    ds.AdicionarTexto(QStringLiteral("NomeFiador"), 40).DisplayLabel = QStringLiteral("Fiador");
    ds.AdicionarInteiro(QStringLiteral("CodigoEmpreend")).Visible = false;
    ds.AdicionarTexto(QStringLiteral("DesEmpreendimento"), 30).DisplayLabel = QStringLiteral("Empreendimento");
    // The field is called DataInicio, but CarregarDados puts DTCONTRATOFIM in it, the end of the
    // contract, as the caption says.
    ds.AdicionarData(QStringLiteral("DataInicio")).DisplayLabel = QStringLiteral("Fim Contrato");
    ds.AdicionarInteiro(QStringLiteral("CodigoEndereco")).Visible = false;
    TnField& end = ds.AdicionarTexto(QStringLiteral("DesEndereco"), 120);
    end.DisplayLabel = QStringLiteral("Endereço");
    end.Visible = false;
    ds.AdicionarTexto(QStringLiteral("IptuQuadra"), 30).Visible = false;
    ds.AdicionarTexto(QStringLiteral("IptuLote"), 30).Visible = false;
    // The header band's street type, read by a join (the property list has no such column).
    ds.AdicionarTexto(QStringLiteral("DSTIPOLOGRADORO"), 60).Visible = false;
    ds.CreateDataSet();
    // Fields are locked between runs; CarregarDados unlocks them while it writes and locks them
    // again after the loop, also when the loop fails.
    for (const auto& f : ds.Campos()) f->ReadOnly = true;
    SetDBGridReadOnly(true);
    nDBGrid.LinhaInteira = false;
    FToolBtnImovel = CriarToolButton(
        QStringLiteral("Imovel"), QStringLiteral("Cadastro do Imóvel"), 105, [this] { AbrirImovel(); }, QStringLiteral("Ctrl+Enter"));
    FToolBtnPrevia = CriarToolButton(
        QStringLiteral("Prévia do Recibo"), QStringLiteral("Prévia do Recibo"), 263, [this] { actPreviaRecibo(); },
        QStringLiteral("Ctrl+P"));
    for (TnToolButton* b : {FToolBtnImovel, FToolBtnPrevia})
        if (b) b->Enabled = false;
}

void TnKivDPConsultaImovel::DepoisConfigurar(TnFormPowerParam& form) { TnDMPowerParamGrid::DepoisConfigurar(form); }

// Moves the parameters into the fields that CarregarDados reads. Texts are trimmed so that a value
// of blanks counts as empty and adds no condition; an unreadable person, development or street
// number becomes 0 and adds none either.
void TnKivDPConsultaImovel::CarregarParametros() {
    FCodigoEscrit = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    if (FCodigoEscrit <= 0) EnParam(QStringLiteral("pCodigoEscrit"), QStringLiteral("Informe a empresa."));
    FCodigoPessoaFin = comoInteiro(Param(QStringLiteral("pPessoa")));
    FCodigoEmpre = comoInteiro(Param(QStringLiteral("pEmpreendimento")));
    FLogradouro = Param(QStringLiteral("pLogradouro")).trimmed();
    FNumero = comoInteiro(Param(QStringLiteral("pNumero")));
    FComplemento = Param(QStringLiteral("pComplemento")).trimmed();
    FBairro = Param(QStringLiteral("pBairro")).trimmed();
    FReferenciaImovel = Param(QStringLiteral("pReferenciaImovel")).trimmed();
    FQuadra = Param(QStringLiteral("pQuadra")).trimmed();
    FLote = Param(QStringLiteral("pLote")).trimmed();
}

void TnKivDPConsultaImovel::ChecarListaContrato() {
    FComContrato = FSemContrato = false;
    const QString t = Param(QStringLiteral("pSemContrato")).trimmed();
    if (t.isEmpty()) return;
    for (const QString& v : t.split(u';', Qt::SkipEmptyParts)) {
        const int n = comoInteiro(v);
        // comoInteiro also gives 0 for unreadable text, so the text itself must be "0" before it
        // counts as without contract. With "0;1" both flags end up true; with "x" neither does.
        if (n == 0 && v.trimmed() == u"0") FSemContrato = true;
        if (n == 1) FComContrato = true;
    }
}

// Both readers of the parameters must come before CarregarDados, which works from the fields they
// fill. The buttons come on whatever was found; on an empty grid their actions stop with
// kSelecioneImovel.
void TnKivDPConsultaImovel::Executar() {
    TnDMPowerParamGrid::Executar();
    CarregarParametros();
    ChecarListaContrato();
    CarregarDados();
    nClientDataSet.First();
    for (TnToolButton* b : {FToolBtnImovel, FToolBtnPrevia})
        if (b) b->Enabled = true;
}

// Builds the statement piece by piece, each condition with its bound value, then walks the rows
// once and writes a header row whenever the property code changes. The left joins keep a property
// that has no owner, contract or guarantor; a property with two guarantors on its active contract
// comes back as two rows.
void TnKivDPConsultaImovel::CarregarDados() {
    // The two MAX columns with the GROUP BY fold several CONTRATOLOCACAO rows of one contract into
    // one, with the latest signature and the latest end date, each taken on its own. The
    // conditions on TIPOVINCULO, BAIXA, BAIXADO and ATIVO sit in the joins, not in the WHERE, so a
    // row that fails them leaves blanks instead of dropping the property.
    QString sql = QStringLiteral(
        "SELECT I.CODIGOIMOVEL, I.CODIGOEMPREEND, E.NOMEEMPRE, MAX(CL.DTASSINATURA) DTASSINATURA, MAX(CL.DTCONTRATOFIM) DTCONTRATOFIM, "
        "IP.CODIGOPESSOAFIN CODPRO, PP.NOME NOMEPRO, C.CODIGOPESSOAFIN CODINQ, C.CODIGOCONTRATO, PI.NOME NOMEINQ, "
        "CF.CODIGOPESSOAFIN CODFIADOR, PF.NOME NOMEFIA, I.CODIGOENDERECO, V.ENDERECO1, I.NRENDERECO, I.COMPLEMENTO, V.ENDERECO2, "
        "D.IPTUQUADRA, D.IPTULOTE, V.DSTIPOLOGRADORO "
        "FROM IMOVEL I "
        "LEFT JOIN IMOVELPESSOA IP ON IP.CODIGOESCRIT = I.CODIGOESCRIT AND IP.CODIGOIMOVEL = I.CODIGOIMOVEL AND IP.TIPOVINCULO = 1 "
        "AND (IP.BAIXA IS NULL OR IP.BAIXA = '0') "
        "LEFT JOIN PESSOAFINANCEIRO PP ON PP.CODIGOPESSOAFIN = IP.CODIGOPESSOAFIN "
        "LEFT JOIN IMOVELDOC D ON D.CODIGOESCRIT = I.CODIGOESCRIT AND D.CODIGOIMOVEL = I.CODIGOIMOVEL "
        "LEFT JOIN CONTRATO C ON C.CODIGOESCRIT = I.CODIGOESCRIT AND C.CODIGOIMOVEL = I.CODIGOIMOVEL AND C.BAIXADO = '0' "
        "LEFT JOIN PESSOAFINANCEIRO PI ON PI.CODIGOPESSOAFIN = C.CODIGOPESSOAFIN "
        "LEFT JOIN CONTRATOLOCACAO CL ON CL.CODIGOESCRIT = C.CODIGOESCRIT AND CL.CODIGOCONTRATO = C.CODIGOCONTRATO "
        "LEFT JOIN CONTRATOFIADOR CF ON CF.CODIGOESCRIT = C.CODIGOESCRIT AND CF.CODIGOCONTRATO = C.CODIGOCONTRATO AND CF.ATIVO = '1' "
        "LEFT JOIN PESSOAFINANCEIRO PF ON PF.CODIGOPESSOAFIN = CF.CODIGOPESSOAFIN "
        "LEFT JOIN EMPREENDIMENTO E ON E.CODIGOESCRIT = I.CODIGOESCRIT AND E.CODIGOEMPREEND = I.CODIGOEMPREEND "
        "LEFT JOIN VENDERECO V ON V.CODIGOENDERECO = I.CODIGOENDERECO "
        "LEFT JOIN ENDERECO EN ON EN.CODIGOENDERECO = I.CODIGOENDERECO "
        "WHERE I.CODIGOESCRIT = :pCodigoEscrit");
    kiv::db::Parametros p{{QStringLiteral("pCodigoEscrit"), FCodigoEscrit}};
    QString having;
    // One flag alone filters; both or neither means no filter. The test is on the MAX of the
    // signature date after grouping, so it needs a HAVING clause, which is kept aside and added
    // after the GROUP BY. A contract with no signature date counts as without contract.
    if (FSemContrato != FComContrato)
        having = FSemContrato ? QStringLiteral(" HAVING MAX(CL.DTASSINATURA) IS NULL")
                              : QStringLiteral(" HAVING MAX(CL.DTASSINATURA) IS NOT NULL");
    // The person may be owner, tenant or guarantor. The test works on joined rows, not on whole
    // properties: if person 8 is one of two guarantors, only the rows with guarantor 8 are listed.
    if (FCodigoPessoaFin != 0) {
        sql += QStringLiteral(" AND (IP.CODIGOPESSOAFIN = :pPessoa OR C.CODIGOPESSOAFIN = :pPessoa OR CF.CODIGOPESSOAFIN = :pPessoa)");
        p.emplace_back(QStringLiteral("pPessoa"), FCodigoPessoaFin);
    }
    if (FCodigoEmpre != 0) {
        sql += QStringLiteral(" AND I.CODIGOEMPREEND = :pEmpreend");
        p.emplace_back(QStringLiteral("pEmpreend"), FCodigoEmpre);
    }
    // A street or neighbourhood chosen from its list is a code: the address's own code
    // matches it; typed text is looked for in the address's text.
    auto endereco = [&](const QString& valor, const char* colunaCodigo, const char* colunaTexto, const char* nome) {
        // An empty value adds nothing. For the street, "12" becomes EN.CODIGOLOGRADORO = 12, while
        // "Flores" becomes a search for %Flores% in V.ENDERECO1, with F_COLLATEBR applied to both
        // sides. The column and parameter names put in by arg come from the two calls below; the
        // user's text goes in as a bound value.
        if (valor.isEmpty()) return;
        bool ok = false;
        const int codigo = valor.toInt(&ok);
        if (ok) {
            sql += QStringLiteral(" AND EN.%1 = :%2").arg(QLatin1String(colunaCodigo), QLatin1String(nome));
            p.emplace_back(QLatin1String(nome), codigo);
        } else {
            sql += QStringLiteral(" AND F_COLLATEBR(%1) LIKE F_COLLATEBR(:%2)").arg(QLatin1String(colunaTexto), QLatin1String(nome));
            p.emplace_back(QLatin1String(nome), QStringLiteral("%") + valor + QStringLiteral("%"));
        }
    };
    endereco(FLogradouro, "CODIGOLOGRADORO", "V.ENDERECO1", "pLogradouro");
    if (FNumero != 0) {
        sql += QStringLiteral(" AND I.NRENDERECO LIKE :pNumero");
        // Just %1 is replaced and the outer percent signs stay: number 12 gives "%12%", which also
        // finds 112 and 120.
        p.emplace_back(QStringLiteral("pNumero"), QStringLiteral("%%1%").arg(FNumero));
    }
    if (!FComplemento.isEmpty()) {
        sql += QStringLiteral(" AND F_COLLATEBR(I.COMPLEMENTO) LIKE F_COLLATEBR(:pComplemento)");
        p.emplace_back(QStringLiteral("pComplemento"), QStringLiteral("%") + FComplemento + QStringLiteral("%"));
    }
    endereco(FBairro, "CODIGOBAIRRO", "V.ENDERECO2", "pBairro");
    if (!FReferenciaImovel.isEmpty()) {
        sql += QStringLiteral(" AND I.REF = :pRef");
        p.emplace_back(QStringLiteral("pRef"), FReferenciaImovel);
    }
    // Block and lot live in the left-joined IMOVELDOC, so either condition also drops the
    // properties that have no row there.
    if (!FQuadra.isEmpty()) {
        sql += QStringLiteral(" AND D.IPTUQUADRA LIKE :pQuadra");
        p.emplace_back(QStringLiteral("pQuadra"), QStringLiteral("%") + FQuadra + QStringLiteral("%"));
    }
    if (!FLote.isEmpty()) {
        sql += QStringLiteral(" AND D.IPTULOTE LIKE :pLote");
        p.emplace_back(QStringLiteral("pLote"), QStringLiteral("%") + FLote + QStringLiteral("%"));
    }
    // Every selected column outside the MAX calls must be listed in the GROUP BY. Ordering by
    // property first lets the loop below start a header on a change of code; owner, tenant and
    // guarantor next put repeated names on neighbouring rows.
    sql += QStringLiteral(
               " GROUP BY I.CODIGOIMOVEL, I.CODIGOEMPREEND, E.NOMEEMPRE, IP.CODIGOPESSOAFIN, PP.NOME, C.CODIGOPESSOAFIN, C.CODIGOCONTRATO, "
               "PI.NOME, CF.CODIGOPESSOAFIN, PF.NOME, I.CODIGOENDERECO, V.ENDERECO1, I.NRENDERECO, I.COMPLEMENTO, V.ENDERECO2, "
               "D.IPTUQUADRA, D.IPTULOTE, V.DSTIPOLOGRADORO") +
           having + QStringLiteral(" ORDER BY I.CODIGOIMOVEL, IP.CODIGOPESSOAFIN, C.CODIGOPESSOAFIN, CF.CODIGOPESSOAFIN");
    auto q = Nutildb::ExecutarSQL(sql, p);

    TnClientDataSet& ds = nClientDataSet;
    ds.DisableControls();
    for (const auto& f : ds.Campos()) f->ReadOnly = false;
    ds.EmptyDataSet();
    ConfigurarProgressoTotal(q->RecordCount(), QStringLiteral("Buscando imóveis..."));
    SetProgressoVisivel(true);
    auto campo = [&](const char* n) { return q->FieldByName(QLatin1String(n)); };
    int imovel = -1, dono = -1, inquilino = -1, fiador = -1;
    // The remembered codes blank a name repeated from the row above, inside one property.
    auto nome = [&](int& lembrado, int codigo, const QString& texto) {
        // Takes the remembered code by reference and updates it; -1 means nothing seen yet. For
        // owner 5 with guarantors 8 and 9, the first row shows the owner's name and the second
        // leaves it blank, while both guarantor names appear.
        if (lembrado == -1 || codigo != lembrado) {
            lembrado = codigo;
            return texto;
        }
        return QString();
    };
    try {
        for (; !q->Eof(); q->Next()) {
            const int codigo = campo("CODIGOIMOVEL").AsInteger();
            // On a new property the header row is written first, and the same query row then goes
            // on to give its detail row. So a single query row for property 7 makes two dataset
            // rows.
            if (codigo != imovel) {
                ds.Append();
                ds.FieldByName(QStringLiteral("CodigoEscrit")).SetAsInteger(FCodigoEscrit);
                ds.FieldByName(QStringLiteral("CodigoImovel")).SetAsInteger(codigo);
                ds.FieldByName(QStringLiteral("IMOVEL")).SetAsString(QString::number(codigo));
                ds.FieldByName(QStringLiteral("IptuQuadra")).SetAsString(campo("IPTUQUADRA").AsString());
                ds.FieldByName(QStringLiteral("IptuLote")).SetAsString(campo("IPTULOTE").AsString());
                ds.FieldByName(QStringLiteral("DSTIPOLOGRADORO")).SetAsString(campo("ENDERECO1").AsString().left(60));
                ds.Post();
                // The band's text is shown in the row's first visible column.
                ds.Edit();
                // TextoFaixa reads the row back by its position, so the row is posted first and
                // then edited. RecNo() - 1 turns the record number into that position.
                // NomeProprietario carries the band text here, not an owner.
                ds.FieldByName(QStringLiteral("NomeProprietario")).SetAsString(TextoFaixa(ds.RecNo() - 1).left(40));
                ds.Post();
                imovel = codigo;
                dono = inquilino = fiador = -1;
            }
            ds.Append();
            ds.FieldByName(QStringLiteral("CodigoEscrit")).SetAsInteger(FCodigoEscrit);
            ds.FieldByName(QStringLiteral("CodigoImovel")).SetAsInteger(codigo);
            ds.FieldByName(QStringLiteral("IptuQuadra")).SetAsString(campo("IPTUQUADRA").AsString());
            ds.FieldByName(QStringLiteral("IptuLote")).SetAsString(campo("IPTULOTE").AsString());
            const int codPro = campo("CODPRO").AsInteger(), codInq = campo("CODINQ").AsInteger(), codFia = campo("CODFIADOR").AsInteger();
            ds.FieldByName(QStringLiteral("CodigoProprietario")).SetAsInteger(codPro);
            ds.FieldByName(QStringLiteral("NomeProprietario")).SetAsString(nome(dono, codPro, campo("NOMEPRO").AsString()).left(40));
            ds.FieldByName(QStringLiteral("CodigoInquilino")).SetAsInteger(codInq);
            ds.FieldByName(QStringLiteral("NomeInquilino")).SetAsString(nome(inquilino, codInq, campo("NOMEINQ").AsString()).left(39));
            ds.FieldByName(QStringLiteral("CodigoFiador")).SetAsInteger(codFia);
            ds.FieldByName(QStringLiteral("NomeFiador")).SetAsString(nome(fiador, codFia, campo("NOMEFIA").AsString()).left(40));
            ds.FieldByName(QStringLiteral("CodigoEmpreend")).SetAsInteger(campo("CODIGOEMPREEND").AsInteger());
            ds.FieldByName(QStringLiteral("DesEmpreendimento")).SetAsString(campo("NOMEEMPRE").AsString().left(30));
            if (campo("DTCONTRATOFIM").AsDate().isValid())
                ds.FieldByName(QStringLiteral("DataInicio")).SetAsDate(campo("DTCONTRATOFIM").AsDate());
            ds.FieldByName(QStringLiteral("CodigoEndereco")).SetAsInteger(campo("CODIGOENDERECO").AsInteger());
            // Rua A, number 10, complement Apto 2 and second part Centro give "Rua A, 10 Apto 2
            // Centro". The separators are added even around empty parts, and the whole is cut to
            // the field's size.
            ds.FieldByName(QStringLiteral("DesEndereco"))
                .SetAsString((campo("ENDERECO1").AsString() + QStringLiteral(", ") + campo("NRENDERECO").AsString() + u' ' +
                              campo("COMPLEMENTO").AsString() + u' ' + campo("ENDERECO2").AsString())
                                 .left(120));
            ds.Post();
            IncProgressoTotal();
        }
    } catch (...) {
        for (const auto& f : ds.Campos()) f->ReadOnly = true;
        SetProgressoVisivel(false);
        ds.EnableControls();
        throw;
    }
    for (const auto& f : ds.Campos()) f->ReadOnly = true;
    // With rows present the header band already shows the property code, so the column appears
    // just for an empty result.
    if (TnColunaGrade* c = nDBGrid.Coluna(QStringLiteral("CodigoImovel"))) c->Visible = ds.RecordCount() == 0;
    SetProgressoVisivel(false);
    ds.EnableControls();
}

// Takes a row index, so it can be asked about a row other than the current one. Detail rows give
// an empty text.
QString TnKivDPConsultaImovel::TextoFaixa(int linha) const {
    const TnClientDataSet& ds = nClientDataSet;
    const QString imovel = ds.ValorEm(linha, QStringLiteral("IMOVEL")).toString();
    if (imovel.isEmpty()) return {};
    const QString quadra = ds.ValorEm(linha, QStringLiteral("IptuQuadra")).toString().trimmed();
    const QString lote = ds.ValorEm(linha, QStringLiteral("IptuLote")).toString().trimmed();
    QString bloco;
    if (!quadra.isEmpty()) bloco = QStringLiteral(" Quadra ") + quadra;
    if (!lote.isEmpty()) bloco += QStringLiteral(" Lote ") + lote;
    // Block 3 and lot 12 have built " Quadra 3 Lote 12", which becomes " ( Quadra 3 Lote 12 )";
    // with both empty no brackets are added.
    if (!bloco.trimmed().isEmpty()) bloco = QStringLiteral(" (") + bloco + QStringLiteral(" )");
    return imovel + QStringLiteral(" - ") + ds.ValorEm(linha, QStringLiteral("DSTIPOLOGRADORO")).toString() + bloco;
}

// Header rows are drawn as a light grey band holding the property's text.
void TnKivDPConsultaImovel::nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) {
    if (nClientDataSet.ValorEm(linha, QStringLiteral("IMOVEL")).toString().isEmpty()) return;
    estilo.CorFundo = QStringLiteral("#E2E2E2");
    estilo.CorFonte = QStringLiteral("#000000");
    estilo.Negrito = true;
}

// Works from a header row as well as a detail row, because both carry CodigoEscrit and
// CodigoImovel.
void TnKivDPConsultaImovel::AbrirImovel() {
    const TnField& f = nClientDataSet.FieldByName(QStringLiteral("CodigoImovel"));
    if (nClientDataSet.IsEmpty() || f.IsNull()) throw kiv::Erro(kSelecioneImovel);
    const int escrit = nClientDataSet.FieldByName(QStringLiteral("CodigoEscrit")).AsInteger(), imovel = f.AsInteger();
    auto* dm = dynamic_cast<TnDMClientDataSet*>(Nutilform::CriarDM(QStringLiteral("TnDuzDMIMOVEL"), nullptr, Name));
    if (!dm) throw kiv::Erro(QStringLiteral("Módulo TnDuzDMIMOVEL não encontrado."));
    dm->Abrir();
    // The module may not have this record among those it loaded on opening. If Locate misses, the
    // record is fetched by both keys and looked up again before the window is shown. The keys are
    // integers, so the condition needs no quoting.
    if (!dm->nClientDataSet.Locate(QStringLiteral("CodigoEscrit;CodigoImovel"), {escrit, imovel})) {
        dm->FetchRegistros(QStringLiteral("T_T.CodigoEscrit = %1 and T_T.CodigoImovel = %2").arg(escrit).arg(imovel));
        dm->nClientDataSet.Locate(QStringLiteral("CodigoEscrit;CodigoImovel"), {escrit, imovel});
    }
    Janelas().Mostrar(*dm, false);
}

void TnKivDPConsultaImovel::actPreviaRecibo() {
    const TnField& f = nClientDataSet.FieldByName(QStringLiteral("CodigoImovel"));
    if (nClientDataSet.IsEmpty() || f.IsNull()) throw kiv::Erro(kSelecioneImovel);
    Nutilform::ExecutarDP(QStringLiteral("TnKivDPPreviaRecibo"),
                          {{QStringLiteral("pCodigoEscrit"), nClientDataSet.FieldByName(QStringLiteral("CodigoEscrit")).AsString()},
                           {QStringLiteral("pCodigoImovel"), f.AsString()}});
}

bool TnKivDPConsultaImovel::ExecutarExterno() {
    // This must come before the base call: pCodigoEscrit is hidden from the user, and the run
    // reads it in CarregarParametros.
    nKivContrato::EmpresaDaSelecao(*this);
    return TnDMPowerParamGrid::ExecutarExterno();
}

KIV_REGISTRAR_MODULO(TnKivDPConsultaImovel)
