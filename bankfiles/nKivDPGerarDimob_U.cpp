/*
 * Writes a fixed-width DIMOB text file per selected company and reports the result in the message
 * tree. Executar reads the options, collects the companies and calls gerarEmpresa for them in
 * turn. That method has a TnDimob object gather the data; Declarar then describes the records as a
 * tree of columns with callbacks, through which the generator pulls the values when Execute runs.
 * Linhas uses the same description to return the lines instead. The callbacks hold references into
 * the TnDimob object, so it must be filled first and outlive the generation.
 */
#include "nKivDPGerarDimob_U.h"

#include "Dialogos.h"
#include "Erros.h"
#include "NutilSQL.h"
#include "Nutildb.h"
#include "Texto.h"
#include "Textos.h"
#include "uGeraArquivo.h"

#include <QDir>
#include <QRegularExpression>

using namespace kiv::banco;

const QString TnKivDPGerarDimob::kPastaInexistente = QStringLiteral("Pasta de destino para os arquivos inexistente! Deseja criar?");
const QString TnKivDPGerarDimob::kCancelado = QStringLiteral("Processo cancelado!");
// Used when the company's own pattern is blank. The parts are joined without a separator: company
// Casa Azul, code 12, year 2024 gives "Casa Azul122024.txt".
const QString TnKivDPGerarDimob::kPadraoNome = QStringLiteral("[NomeEmpresa][CodigoEmpresa][Compet]");

namespace {

// Columns as the published layout has them: alphanumeric left-aligned and blank-filled,
// numeric right-aligned and zero-filled.
void alfa(TRecord& r, int largura) { r.CreateField()->SetWidth(largura).SetFill(QLatin1Char(' ')).SetAlignment(taLeftJustify); }
// Sets only the width and relies on the column's default fill and alignment for the zeros on the
// left.
void num(TRecord& r, int largura) { r.CreateField()->SetWidth(largura); }

QString texto(const QString& t) { return RemoverAcentos(t).trimmed(); }
// An invalid date becomes an empty string, which valor then leaves out. 5 March 2024 gives
// "05032024".
QString data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QString(); }
QString cep(const QString& c) {
    const QString d = Nutil::LimparStrToInteger(c);
    return d.isEmpty() ? QStringLiteral("00000000") : d;
}
// Pads with zeros here because the column is alphanumeric and would be filled with blanks: 7
// becomes "00007".
QString sequencia(int s) { return QStringLiteral("%1").arg(s, 5, 10, QLatin1Char('0')); }
// Keeps the last six characters, the width of the contract column: 12345678 gives "345678". A
// shorter contract comes back whole.
QString contrato(const QString& c) { return c.trimmed().right(6); }

// Leaves the column unset for empty text, so that its own fill applies.
void valor(TColuna* c, const QString& v) {
    if (!v.isEmpty()) c->SetValue(v);
}

}  // namespace

// The amount goes out in cents without a decimal separator, padded to the 14 positions of the
// amount columns: 1234.56 gives "00000000123456".
QString TnKivDPGerarDimob::Valor(kiv::Money v) {
    const QString d = QString::number(v.toCents());
    return d.rightJustified(14, QLatin1Char('0'));
}

QString TnKivDPGerarDimob::NomeArquivo(const QString& padrao, int codigoEscrit, const QString& inscFederal, const QString& nome,
                                       const QString& apelido, int ano) {
    QString n = padrao.trimmed().isEmpty() ? kPadraoNome : padrao;
    // Placeholders are matched without regard to case and replaced one after another; an unknown
    // one stays in the name as typed.
    n.replace(QStringLiteral("[InscrFederal]"), Nutil::LimparStrToInteger(inscFederal), Qt::CaseInsensitive);
    n.replace(QStringLiteral("[CodigoEmpresa]"), QString::number(codigoEscrit), Qt::CaseInsensitive);
    n.replace(QStringLiteral("[NomeEmpresa]"), nome.trimmed(), Qt::CaseInsensitive);
    n.replace(QStringLiteral("[ApelidoEmpresa]"), apelido.trimmed(), Qt::CaseInsensitive);
    n.replace(QStringLiteral("[Compet]"), QString::number(ano), Qt::CaseInsensitive);
    // a name from the data never names another folder
    n.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1F]")), QStringLiteral("_"));
    // The cleaning above runs after the replacements, so it covers the pattern and the inserted
    // names alike: "A/B" becomes "A_B". The extension is added even if the pattern already ends in
    // it.
    return n + QStringLiteral(".txt");
}

void TnKivDPGerarDimob::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPGerarDimob>(
        lista, exec, host,
        {.categoria = QStringLiteral("11 Arquivos"), .caption = QStringLiteral("DIMOB"), .modulos = TnConjuntoModulos{52, 53}});
}

void TnKivDPGerarDimob::DataModuleCreate() {
    TnDMPowerParam::DataModuleCreate();
    Caption = QStringLiteral("DIMOB");
    npqPowerParam.Adicionar(
        {.alias = "pCompetencia", .caption = "Ano", .dicionario = "DICANO", .tipo = TnTipoCampo::Inteiro, .obrigatorio = true});
    // Executar tests these codes by number, so a code changed here must change there too. Their
    // order in the list has no bearing on the order of the records.
    npqPowerParam.Adicionar({.alias = "pGerar",
                             .caption = "Gerar",
                             .obrigatorio = true,
                             .ctrl = ntcCheckListBox,
                             .nomesValores = "0=Venda Intermediação;2=Venda Incorporação;1=Locação"});
    npqPowerParam.Adicionar({.alias = "pCodigoEscrit",
                             .caption = "Empresa",
                             .dicionario = "CODIGOESCRIT",
                             .consulta = "TnDuzDCEmpresa",
                             .consultaCampos = "CODIGOESCRIT",
                             .multiSelecao = true});
    npqPowerParam.Adicionar({.alias = "pCodigoImovel", .caption = "Imóvel", .dicionario = "CODIGOIMOVEL", .multiSelecao = true});
    npqPowerParam.Adicionar(
        {.alias = "pCodigoProprietario", .caption = "Proprietário", .dicionario = "CODIGOPROPRIETARIO", .multiSelecao = true});
    npqPowerParam.Adicionar(
        {.alias = "pPastaDestino", .caption = "Pasta de Destino", .dicionario = "DICPASTA", .obrigatorio = true, .ctrl = ntcPasta});
    SetMsgTreeExibir(true);
}

void TnKivDPGerarDimob::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const QString pasta = Param(QStringLiteral("pPastaDestino")).trimmed();
    if (QDir(pasta).exists()) return;
    // Result 0 stands for the first button, Sim. The folder is created only after that answer,
    // together with missing parent folders, and a failure to create it ends in the same error as a
    // refusal.
    if (Ndialogs::nMessageDlg(kPastaInexistente, TnTipoDialogo::Confirmacao, {Ndialogs::Sim, Ndialogs::Nao}) != 0 || !QDir().mkpath(pasta))
        throw kiv::Erro(kCancelado);
}

QStringList TnKivDPGerarDimob::Linhas(Ndimob::TnDimob& dimob, int ano, bool vendaInterm, bool vendaIncorp, bool locacao) {
    // No path or name is set, since the lines are read from the filer. dimob.Executar is not
    // called here, so the caller must have filled dimob.
    TGeneratorFile g;
    Declarar(g, dimob, ano, vendaInterm, vendaIncorp, locacao);
    return g.GetFiler()->Lines();
}

// Only describes the layout; the callbacks run later. Columns are numbered from 0 in the order
// they are created, so adding one in the middle shifts the GetItem indexes of those after it. R01
// hangs under the header, and R02, R04 and R03 hang under R01.
void TnKivDPGerarDimob::Declarar(TGeneratorFile& g, Ndimob::TnDimob& dimob, int ano, bool vendaInterm, bool vendaIncorp, bool locacao) {
    const Ndimob::TDeclarante& d = dimob.Declarante();
    TRecord* header = g.GetRecords()->CreateRecord();
    header->SetName(QStringLiteral("HeaderDeclacao"));
    alfa(*header, 5);
    // Never given a value; it pads the header to 5 + 369 = 374 positions.
    alfa(*header, 369);
    header->OnValue = [](TRecord& r) { r.GetFields()->GetItem(0)->SetValue(QStringLiteral("DIMOB")); };

    TRecord* r01 = header->GetRecords()->CreateRecord();
    r01->SetName(QStringLiteral("FichaDadosIniciais"));
    alfa(*r01, 3);
    alfa(*r01, 14);
    num(*r01, 4);
    num(*r01, 1);
    num(*r01, 10);
    num(*r01, 1);
    num(*r01, 8);
    num(*r01, 2);
    alfa(*r01, 60);
    num(*r01, 11);
    alfa(*r01, 120);
    alfa(*r01, 2);
    num(*r01, 4);
    alfa(*r01, 20);
    alfa(*r01, 10);
    // Columns 3 to 7 and the last two get no value and go out as their fill: zeros in the numeric
    // ones, blanks in the alphanumeric ones.
    r01->OnValue = [&d, ano](TRecord& r) {
        TColunas& c = *r.GetFields();
        c.GetItem(0)->SetValue(QStringLiteral("R01"));
        c.GetItem(1)->SetValue(d.Cnpj);
        c.GetItem(2)->SetValue(QString::number(ano));
        c.GetItem(8)->SetValue(texto(d.Nome));
        c.GetItem(9)->SetValue(d.CpfResponsavel);
        c.GetItem(10)->SetValue(texto(d.Endereco));
        c.GetItem(11)->SetValue(d.Uf);
        c.GetItem(12)->SetValue(QString::number(d.Municipio));
    };

    Ndimob::TFichasRendimentos& loc = dimob.FichasRendimentos();
    // An empty list must not get a record, because OnValue reads Current() without checking that
    // there is one. The two sales records are guarded in the same way.
    if (locacao && loc.GetCountItems() > 0) {
        // The list has a single cursor, which Next moves, so it is put back to the start in case
        // an earlier pass has used it.
        loc.Rewind();
        TRecord* r02 = r01->GetRecords()->CreateRecord();
        r02->SetName(QStringLiteral("FichaDadosLocacao"));
        alfa(*r02, 3);
        num(*r02, 14);
        num(*r02, 4);
        alfa(*r02, 5);
        alfa(*r02, 14);
        alfa(*r02, 60);
        alfa(*r02, 14);
        alfa(*r02, 60);
        alfa(*r02, 6);
        num(*r02, 8);
        // Twelve months with three amounts each, in columns 10 to 45.
        for (int i = 0; i < 36; ++i) num(*r02, 14);
        alfa(*r02, 1);
        alfa(*r02, 60);
        num(*r02, 8);
        num(*r02, 4);
        alfa(*r02, 20);
        alfa(*r02, 2);
        alfa(*r02, 10);
        r02->OnValue = [&d, &loc, ano](TRecord& r) {
            const Ndimob::TFichaRendimento& f = loc.Current();
            TColunas& c = *r.GetFields();
            c.GetItem(0)->SetValue(QStringLiteral("R02"));
            c.GetItem(1)->SetValue(d.Cnpj);
            c.GetItem(2)->SetValue(ano);
            c.GetItem(3)->SetValue(sequencia(f.Sequencia));
            c.GetItem(4)->SetValue(f.CpfCnpjLocador);
            c.GetItem(5)->SetValue(texto(f.NomeLocador));
            c.GetItem(6)->SetValue(f.CpfCnpjLocatario);
            c.GetItem(7)->SetValue(texto(f.NomeLocatario));
            c.GetItem(8)->SetValue(contrato(QString::number(f.Contrato)));
            valor(c.GetItem(9), data(f.DataContrato));
            for (int mes = 1; mes <= 12; ++mes) {
                const Ndimob::TRendimento& m = f.getRentimento(mes);
                // Month 1 uses columns 10, 11 and 12; month 12 uses 43, 44 and 45, right before
                // the property type in 46.
                c.GetItem(10 + (mes - 1) * 3)->SetValue(Valor(m.Aluguel));
                c.GetItem(11 + (mes - 1) * 3)->SetValue(Valor(m.Comissao));
                c.GetItem(12 + (mes - 1) * 3)->SetValue(Valor(m.Imposto));
            }
            c.GetItem(46)->SetValue(f.TipoImovel);
            c.GetItem(47)->SetValue(texto(f.EnderecoImovel));
            c.GetItem(48)->SetValue(cep(f.Cep));
            c.GetItem(49)->SetValue(f.Municipio);
            // Column 50, between Municipio and Uf, is left unset, and so is column 52.
            c.GetItem(51)->SetValue(f.Uf);
        };
        // Moves to the next ficha and tells the generator whether there is one, so the record
        // repeats until the list ends.
        r02->OnHasMore = [&loc](TRecord&) { return loc.Next(); };
    }
    Ndimob::TFichasVendasInterm& interm = dimob.FichasVendasInterm();
    if (vendaInterm && interm.GetCountItems() > 0) {
        interm.Rewind();
        TRecord* r04 = r01->GetRecords()->CreateRecord();
        r04->SetName(QStringLiteral("FichaDadosVendaInterm"));
        alfa(*r04, 3);
        num(*r04, 14);
        num(*r04, 4);
        alfa(*r04, 5);
        alfa(*r04, 14);
        alfa(*r04, 60);
        alfa(*r04, 14);
        alfa(*r04, 60);
        alfa(*r04, 6);
        num(*r04, 8);
        num(*r04, 14);
        num(*r04, 14);
        alfa(*r04, 1);
        alfa(*r04, 60);
        num(*r04, 8);
        num(*r04, 4);
        alfa(*r04, 20);
        alfa(*r04, 2);
        alfa(*r04, 10);
        // Takes the declarant's CNPJ from the ficha, unlike R02, which uses the one in
        // dimob.Declarante(). Columns 16 and 18 stay unset.
        r04->OnValue = [&interm, ano](TRecord& r) {
            const Ndimob::TFichaVendaInterm& f = interm.Current();
            TColunas& c = *r.GetFields();
            c.GetItem(0)->SetValue(QStringLiteral("R04"));
            c.GetItem(1)->SetValue(f.CnpjDeclarante);
            c.GetItem(2)->SetValue(ano);
            c.GetItem(3)->SetValue(sequencia(f.Sequencia));
            c.GetItem(4)->SetValue(f.CpfCnpjVendedor);
            c.GetItem(5)->SetValue(texto(f.NomeVendedor));
            c.GetItem(6)->SetValue(f.CpfCnpjComprador);
            c.GetItem(7)->SetValue(texto(f.NomeComprador));
            c.GetItem(8)->SetValue(contrato(f.Contrato));
            valor(c.GetItem(9), data(f.DataContrato));
            c.GetItem(10)->SetValue(Valor(f.ValorOperacao));
            c.GetItem(11)->SetValue(Valor(f.Comissao));
            c.GetItem(12)->SetValue(f.TipoImovel);
            c.GetItem(13)->SetValue(texto(f.Endereco));
            c.GetItem(14)->SetValue(cep(f.Cep));
            c.GetItem(15)->SetValue(f.Municipio);
            c.GetItem(17)->SetValue(f.Uf);
        };
        r04->OnHasMore = [&interm](TRecord&) { return interm.Next(); };
    }
    Ndimob::TFichasVendasIncorp& incorp = dimob.FichasVendasIncorp();
    if (vendaIncorp && incorp.GetCountItems() > 0) {
        incorp.Rewind();
        TRecord* r03 = r01->GetRecords()->CreateRecord();
        r03->SetName(QStringLiteral("FichaDadosVendaIncorp"));
        // numbers declared numeric as the published layout has them
        alfa(*r03, 3);
        num(*r03, 14);
        num(*r03, 4);
        alfa(*r03, 5);
        alfa(*r03, 14);
        alfa(*r03, 60);
        alfa(*r03, 6);
        num(*r03, 8);
        num(*r03, 14);
        num(*r03, 14);
        alfa(*r03, 1);
        alfa(*r03, 60);
        num(*r03, 8);
        num(*r03, 4);
        alfa(*r03, 20);
        alfa(*r03, 2);
        alfa(*r03, 10);
        // There is one party here, the buyer, so from the contract on the indexes are two lower
        // than in R04: the contract is 6 instead of 8, Uf is 15 instead of 17. Columns 14 and 16
        // stay unset.
        r03->OnValue = [&incorp, ano](TRecord& r) {
            const Ndimob::TFichaVendaIncorp& f = incorp.Current();
            TColunas& c = *r.GetFields();
            c.GetItem(0)->SetValue(QStringLiteral("R03"));
            c.GetItem(1)->SetValue(f.CnpjDeclarante);
            c.GetItem(2)->SetValue(ano);
            c.GetItem(3)->SetValue(sequencia(f.Sequencia));
            c.GetItem(4)->SetValue(f.CpfCnpjComprador);
            c.GetItem(5)->SetValue(texto(f.NomeComprador));
            c.GetItem(6)->SetValue(contrato(f.Contrato));
            valor(c.GetItem(7), data(f.DataContrato));
            c.GetItem(8)->SetValue(Valor(f.ValorOperacao));
            c.GetItem(9)->SetValue(Valor(f.ValorPagoAno));
            c.GetItem(10)->SetValue(f.TipoImovel);
            c.GetItem(11)->SetValue(texto(f.Endereco));
            c.GetItem(12)->SetValue(cep(f.Cep));
            c.GetItem(13)->SetValue(f.Municipio);
            c.GetItem(15)->SetValue(f.Uf);
        };
        r03->OnHasMore = [&incorp](TRecord&) { return incorp.Next(); };
    }
    // Created at the top level and not under R01, so a single trailer closes the file however many
    // fichas there are.
    TRecord* t9 = g.GetRecords()->CreateRecord();
    t9->SetName(QStringLiteral("TrailerDaDeclaracao"));
    alfa(*t9, 2);
    alfa(*t9, 100);
    t9->OnValue = [](TRecord& r) { r.GetFields()->GetItem(0)->SetValue(QStringLiteral("T9")); };
}

void TnKivDPGerarDimob::Executar() {
    TnDMPowerParam::Executar();
    // Drops the paths of an earlier run, so the list describes the present one.
    Arquivos.clear();
    const int ano = Item(QStringLiteral("pCompetencia")).GetAsInteger();
    const QString pasta = Param(QStringLiteral("pPastaDestino")).trimmed();
    const QString gerar = Param(QStringLiteral("pGerar"));
    const bool interm = Nutil::CheckInInclusion(gerar, QStringLiteral("0"));
    const bool incorp = Nutil::CheckInInclusion(gerar, QStringLiteral("2"));
    const bool locacao = Nutil::CheckInInclusion(gerar, QStringLiteral("1"));
    const QString empresas = Param(QStringLiteral("pCodigoEscrit")).trimmed();
    // The join keeps the persons that also exist in ESCRITORIO. The cross join puts the name
    // pattern on each row, so it counts on OPCAOSISTEMA having one row: none would give no
    // companies, two would give each company twice. "1 = 1" lets the company filter be appended as
    // a further condition.
    auto q = Nutildb::ExecutarSQL(QStringLiteral("SELECT P.CODIGOPESSOAFIN, P.INSCFEDERAL, P.NOME, P.APELIDO, O.NOMEARQDIMOB "
                                                 "FROM PESSOAFINANCEIRO P JOIN ESCRITORIO E ON E.CODIGOESCRIT = P.CODIGOPESSOAFIN "
                                                 "CROSS JOIN OPCAOSISTEMA O WHERE 1 = 1%1 ORDER BY P.CODIGOPESSOAFIN")
                                      .arg(Nutilinclusao::FilterInterval(empresas, QStringLiteral("P.CODIGOPESSOAFIN"))));
    std::vector<TEmpresa> lista;
    // The rows are copied out first, so the total for the progress bar is known before the first
    // company is processed.
    for (q->First(); !q->Eof(); q->Next())
        lista.push_back({q->FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsInteger(),
                         q->FieldByName(QStringLiteral("INSCFEDERAL")).AsString(), q->FieldByName(QStringLiteral("NOME")).AsString(),
                         q->FieldByName(QStringLiteral("APELIDO")).AsString(), q->FieldByName(QStringLiteral("NOMEARQDIMOB")).AsString()});
    ConfigurarProgressoTotal(int(lista.size()), QStringLiteral("Gerando DIMOB..."));
    SetProgressoVisivel(true);
    for (const TEmpresa& e : lista) {
        gerarEmpresa(e, pasta, ano, interm, incorp, locacao);
        IncProgressoTotal();
    }
    SetProgressoVisivel(false);
}

void TnKivDPGerarDimob::gerarEmpresa(const TEmpresa& e, const QString& pasta, int ano, bool interm, bool incorp, bool locacao) {
    // Heading for the company's messages, such as "0012 Casa Azul". The name is inserted last, so
    // a percent sign in it is not taken for a placeholder.
    const QString no = QStringLiteral("%1 %2").arg(e.codigo, 4, 10, QLatin1Char('0')).arg(e.nome.trimmed());
    Ndimob::TnDimob dimob(kiv::db::TnDMConexao::Atual());
    dimob.Ano = ano;
    dimob.CodigoEscrit = e.codigo;
    dimob.CodigoImovel = Param(QStringLiteral("pCodigoImovel")).trimmed();
    dimob.CodigoProprietario = Param(QStringLiteral("pCodigoProprietario")).trimmed();
    dimob.GerarVendaInterm = interm;
    dimob.GerarVendaIncorp = incorp;
    dimob.GerarLocacao = locacao;
    // Invalid data stops just this company: the message is shown and the loop in Executar goes on
    // to the next. Another kind of exception leaves this method and ends the run.
    try {
        if (!dimob.Executar()) return;  // nothing to declare: no file, no message
    } catch (const Ndimob::EValidacaoDadosDimob& x) {
        // The inner call adds the company's heading, and its result is passed on to place the
        // message under it.
        MsgTree(TnTipoMensagem::ntMsgAviso, x.mensagem(), MsgTree(TnTipoMensagem::ntMsgAviso, no));
        return;
    }
    const QString nome = NomeArquivo(e.padrao, e.codigo, e.inscFederal, e.nome, e.apelido, ano);
    // the generator writes the file whole or not at all
    TGeneratorFile g;
    g.SetPath(pasta);
    g.SetFileName(nome);
    g.SetOption(false);
    // Gets the same three choices that dimob was given, so a kind of ficha that was not asked for
    // is not declared either.
    Declarar(g, dimob, ano, interm, incorp, locacao);
    g.Execute();
    const QString caminho = QDir(pasta).filePath(nome);
    // Reached only when Execute has returned without an exception, so a failed file is not listed.
    Arquivos << caminho;
    MsgTree(TnTipoMensagem::ntMsgInformacao, QStringLiteral("Arquivo gerado: ") + QDir::toNativeSeparators(caminho),
            MsgTree(TnTipoMensagem::ntMsgInformacao, no));
}

KIV_REGISTRAR_MODULO(TnKivDPGerarDimob)
