/*
 * Writes receipt titles, pays them out by cheque, wallet or remittance, settles and reverses them,
 * and loads the receipts to be settled. The writers validate first, then open an EscopoTransacao
 * and reach Confirmar as their last step, so a refusal raised during validation comes before the
 * first write. A settlement runs in two halves: prepararBaixa reads and checks, gravarBaixa writes
 * and leaves the settled title and settlement number in ultimoTitulo_ and ultimaBaixa_, which
 * BaixarCheque reads straight afterwards. Payouts fetch the titles' settlements, mark them with
 * the key of the payout and store the resulting links; the TTiulosBaixa methods undo those links
 * by the same key.
 */
#include "ServicoBaixaRecibo.h"

#include "RepositorioCheques.h"
#include "RepositorioTitulos.h"
#include "RepositoriosBanco.h"

#include "EscopoTransacao.h"
#include "Erro.h"
#include "FormatoData.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

using kiv::Money;
using kiv::db::EscopoTransacao;
using kiv::db::TnDMConexao;

namespace {

// Keeps the order of first appearance, so codes 7, 3, 7 give 7, 3 and a repeated title is paid out
// once. An empty list is refused, so callers can rely on at least one positive code.
std::vector<int> Distintos(const std::vector<TTitulo>& titulos) {
    std::vector<int> r;
    for (const auto& t : titulos) {
        if (t.codigoTitulo <= 0) throw kiv::Erro(QStringLiteral("Título sem código informado para o repasse."));
        if (std::find(r.begin(), r.end(), t.codigoTitulo) == r.end()) r.push_back(t.codigoTitulo);
    }
    if (r.empty()) throw kiv::Erro(QStringLiteral("Nenhum título informado para o repasse."));
    return r;
}

// Titles without a company (zero) are accepted and take the one found. With padrao 0, titles of
// companies 0, 5, 0 give 5, while 5 and 6 are refused; with padrao 5, a title of company 6 is
// refused too.
int EmpresaDe(const std::vector<TTitulo>& titulos, int padrao) {
    int e = padrao;
    for (const auto& t : titulos) {
        if (t.codigoEscrit > 0 && e > 0 && t.codigoEscrit != e)
            throw kiv::Erro(QStringLiteral("Os títulos de um repasse devem ser da mesma empresa."));
        if (t.codigoEscrit > 0) e = t.codigoEscrit;
    }
    if (e <= 0) throw kiv::Erro(QStringLiteral("Empresa dos títulos não informada."));
    return e;
}

// Asks the database once per title and stops at the first unregistered one, so the message names a
// single title.
void ExigirTitulos(TTituloRepBanco& rep, int e, const std::vector<int>& titulos) {
    for (int t : titulos)
        if (!rep.ExisteTitulo(e, t)) throw kiv::Erro(QStringLiteral("O título %1 não está cadastrado.").arg(t));
}

// The result of the search is dereferenced unchecked: codigo must come from Distintos over this
// same vector. When a code is repeated, the data of its first occurrence is used. The reference
// lasts only while the vector is not changed.
const TTitulo& TituloDe(const std::vector<TTitulo>& titulos, int codigo) {
    return *std::find_if(titulos.begin(), titulos.end(), [&](const TTitulo& x) { return x.codigoTitulo == codigo; });
}

}  // namespace

// Reads the database on each call; the per-company cache of TServicoBaixaRecibo is not consulted.
TEventosEmpresa CarregarEventosEmpresa(TnDMConexao& con, int e) { return TTituloRepBanco(con).EventosEmpresa(e); }

// ---- titles of new receipts -------------------------------------------------------------------

void TServicoBaixaRecibo::GravarTitulo(const std::vector<TRecibo*>& recibos) {
    // The whole batch is checked before the transaction opens, so one receipt without a code or
    // reference refuses them all. Null pointers are skipped here and again in the writing loop.
    for (TRecibo* r : recibos)
        if (r && (!r->Referencia() || r->codigoRecibo <= 0))
            throw kiv::Erro(QStringLiteral("O recibo deve ser gravado antes dos seus títulos."));
    TTituloRepBanco rep(con_);
    EscopoTransacao tr(con_);
    for (TRecibo* r : recibos) {
        if (!r) continue;
        const int e = r->Referencia()->CodigoEscrit();
        const int imovel = r->Referencia()->CodigoImovel();
        for (auto& t : r->Titulos()) {
            // Company, property and receipt are taken from the receipt, replacing whatever the
            // title carried.
            t.codigoEscrit = e;
            t.codigoImovel = imovel;
            t.codigoRecibo = r->codigoRecibo;
            // The new code is stored in the caller's title, so saving the same receipt object
            // again takes the update branch instead of inserting a second title.
            if (t.codigoTitulo <= 0) {
                t.codigoTitulo = rep.ProximoTitulo(e);
                rep.InserirTitulo(e, t);
            } else {
                rep.AtualizarTituloAberto(e, t);
            }
            // Linked once the title row has been written, for new and updated titles alike.
            rep.VincularAoRecibo(e, r->codigoRecibo, imovel, t);
            const int pessoa = r->codigoPessoa > 0 ? r->codigoPessoa : r->PegarCodigoInquilino();
            // Only a title of the receipt's own side and person becomes its current title, so an
            // owner's title does not displace the tenant's on a tenant receipt. If several match,
            // the last one stays.
            if (t.lado == r->Lado() && t.codigoPessoa == pessoa) r->codigoTitulo = t.codigoTitulo;
        }
    }
    tr.Confirmar();
}

// ---- payouts ----------------------------------------------------------------------------------

void TServicoBaixaRecibo::GravarTitulo(std::vector<TTitulo>& titulos, std::vector<TCheque>& cheques) {
    if (cheques.empty()) throw kiv::Erro(QStringLiteral("Informe um cheque para os títulos a repassar."));
    // The first cheque's company serves as the default, so titles without a company are accepted
    // here as long as that cheque has one.
    const int e = EmpresaDe(titulos, cheques.front().CodigoEscrit);
    const auto codigos = Distintos(titulos);
    TTituloRepBanco rep(con_);
    ExigirTitulos(rep, e, codigos);
    // One payout may be paid by several cheques (pieces above the break value, split accounts).
    TChequeRepBanco chq(con_);
    // Checks all the cheques before any code is drawn, and gives each the company of the titles.
    for (size_t i = 0; i < cheques.size(); ++i) {
        TCheque& ch = cheques[i];
        ch.CodigoEscrit = e;
        if (ch.Valor.isNegative() || ch.Valor.isZero()) throw kiv::Erro(QStringLiteral("O valor do cheque deve ser maior que zero."));
        if (ch.NumeroCheque <= 0) throw kiv::Erro(QStringLiteral("O número do cheque deve ser maior que zero."));
        // A number counts as repeated when it is in use in the database or on an earlier cheque of
        // this same list. Comparing with earlier cheques only (j < i) covers each pair once; equal
        // numbers on different accounts are accepted.
        bool repetido = chq.NumeroEmUso(e, ch.CodigoContaBanc, ch.NumeroCheque);
        for (size_t j = 0; j < i; ++j)
            repetido = repetido || (cheques[j].CodigoContaBanc == ch.CodigoContaBanc && cheques[j].NumeroCheque == ch.NumeroCheque);
        if (repetido)
            throw kiv::Erro(QStringLiteral("O cheque número %1 já foi emitido na conta %2.").arg(ch.NumeroCheque).arg(ch.CodigoContaBanc));
        // A cheque that lists no titles passes this check, because below it stands for all the
        // titles of the payout.
        for (int t : ch.Titulos)
            if (std::find(codigos.begin(), codigos.end(), t) == codigos.end())
                throw kiv::Erro(
                    QStringLiteral("O título %1 do cheque número %2 não está entre os títulos do repasse.").arg(t).arg(ch.NumeroCheque));
    }

    TRepasseRepBanco repasses(con_);
    auto baixas = repasses.BaixasDosTitulos(e, codigos);
    // Titles that already have a settlement are separated from those paid in advance. Only the
    // first group goes to MarcarRepasse, since an advance has no settlement to mark, but both
    // groups are linked to the cheques.
    std::vector<int> comBaixa;
    for (int t : codigos) {
        const bool tem = std::any_of(baixas.begin(), baixas.end(), [&](const TBaixaTitulo& b) { return b.codigoTitulo == t; });
        if (tem) {
            comBaixa.push_back(t);
            continue;
        }
        // Paid in advance: must not be linked to another standing cheque.
        if (const int outro = chq.ChequeDoTitulo(e, t))
            throw kiv::Erro(QStringLiteral("O título %1 já está vinculado ao cheque %2.").arg(t).arg(outro));
    }
    EscopoTransacao tr(con_);
    // checked again under the account's lock: a number another workstation issued meanwhile
    for (const TCheque& ch : cheques) {
        chq.TravarConta(e, ch.CodigoContaBanc);
        if (chq.NumeroEmUso(e, ch.CodigoContaBanc, ch.NumeroCheque))
            throw kiv::Erro(QStringLiteral("O cheque número %1 já foi emitido na conta %2.").arg(ch.NumeroCheque).arg(ch.CodigoContaBanc));
    }
    // All codes are drawn before the first insert because each row of a multiple payout must carry
    // the first cheque's code as its key.
    for (TCheque& ch : cheques) ch.CodigoCheque = chq.ProximoCodigoCheque();
    // With cheques 41, 42 and 43 the key is 41. The settlements are marked with it even when there
    // is a single cheque, which is why CancelarCheque can fall back on the cheque's own code.
    const int chave = cheques.front().CodigoCheque;
    const auto vinculos = MarcarRepasse(baixas, comBaixa, TMarcadorRepasse::Cheque, chave);
    for (const TCheque& ch : cheques) {
        // A cheque that pays alone is stored with key 0; the shared key is written only when the
        // payout has several.
        chq.Inserir(ch, cheques.size() > 1 ? chave : 0);
        for (int t : ch.Titulos.empty() ? codigos : ch.Titulos) chq.Vincular(e, ch.CodigoCheque, t);
    }
    // The links record the account and issue date of the first cheque, whichever cheque carries
    // the title.
    repasses.GravarVinculos(e, vinculos, cheques.front().CodigoContaBanc, 0, cheques.front().DataEmissao);
    tr.Confirmar();
}

// Wallet payout: returns the batch number, the value CancelarRepasseCarteira needs to undo it.
int TServicoBaixaRecibo::GravarTitulo(std::vector<TTitulo>& titulos) {
    // There is no cheque or payment to supply a default, so at least one title must carry its
    // company.
    const int e = EmpresaDe(titulos, 0);
    const auto codigos = Distintos(titulos);
    TTituloRepBanco rep(con_);
    ExigirTitulos(rep, e, codigos);
    TRepasseRepBanco repasses(con_);
    auto baixas = repasses.BaixasDosTitulos(e, codigos);
    EscopoTransacao tr(con_);
    const int seq = rep.ProximoLoteCarteira();
    // All the titles go in here, unlike the cheque payout, which first sets aside those without a
    // settlement.
    const auto vinculos = MarcarRepasse(baixas, codigos, TMarcadorRepasse::Carteira, seq);
    QDate data;
    for (int codigo : codigos) {
        const TTitulo& t = TituloDe(titulos, codigo);
        // Each wallet row is dated by its title's issue date, or by the reference date when that
        // one is not valid.
        const QDate d = t.dtEmissao.isValid() ? t.dtEmissao : t.dataReferencia;
        // The links share one date, the first valid one in title order: if the titles give no
        // date, 5 March and 8 March, the links get 5 March. It stays invalid when no title has a
        // date.
        if (!data.isValid()) data = d;
        rep.InserirCarteira(e, seq, t, d);
    }
    repasses.GravarVinculos(e, vinculos, 0, 0, data);
    tr.Confirmar();
    return seq;
}

// Run this before paying titles through the remittance, because the payment overload refuses a
// payment without a remittance number.
void TServicoBaixaRecibo::GravarRemessa(TRemessa& r) {
    if (r.CodigoEscrit <= 0 || r.CodigoContaBanc <= 0)
        throw kiv::Erro(QStringLiteral("Empresa e conta bancária da remessa devem ser informadas."));
    TTituloRepBanco rep(con_);
    EscopoTransacao tr(con_);
    // A number given by the caller is kept; otherwise the next one for the company and account is
    // drawn and left in r for the payments to use.
    if (r.CodigoRemessa <= 0) r.CodigoRemessa = rep.ProximaRemessa(r.CodigoEscrit, r.CodigoContaBanc);
    rep.InserirRemessa(r);
    tr.Confirmar();
}

void TServicoBaixaRecibo::GravarTitulo(std::vector<TTitulo>& titulos, std::vector<TPagamento>& pagamentos) {
    // One call writes one payment item, which may cover several titles; a remittance with several
    // items takes one call for each.
    if (pagamentos.size() != 1) throw kiv::Erro(QStringLiteral("Informe um pagamento para os títulos a repassar."));
    TPagamento& p = pagamentos.front();
    const int e = EmpresaDe(titulos, p.CodigoEscrit);
    p.CodigoEscrit = e;
    const auto codigos = Distintos(titulos);
    TTituloRepBanco rep(con_);
    ExigirTitulos(rep, e, codigos);
    if (p.CodigoRemessa <= 0) throw kiv::Erro(QStringLiteral("Remessa do pagamento não informada."));
    TRepasseRepBanco repasses(con_);
    auto baixas = repasses.BaixasDosTitulos(e, codigos);
    EscopoTransacao tr(con_);
    // Item and payment numbers are drawn only when not given, and are written back to the caller's
    // payment. They must be set before InserirPagamento and the title links, which take them from
    // p.
    if (p.SeqRemessaDetalhe <= 0) p.SeqRemessaDetalhe = rep.ProximoItemRemessa(e, p.CodigoContaBanc, p.CodigoRemessa);
    if (p.IdPagamento <= 0) p.IdPagamento = rep.ProximoIdPagamento();
    // The mark holds only the remittance number. Account and item, which DesfazerRemessa also
    // selects by, are added to the links by GravarVinculos below.
    const auto vinculos = MarcarRepasse(baixas, codigos, TMarcadorRepasse::Remessa, p.CodigoRemessa);
    rep.InserirPagamento(p);
    for (int codigo : codigos) rep.VincularPagamento(p, TituloDe(titulos, codigo));
    repasses.GravarVinculos(e, vinculos, p.CodigoContaBanc, p.SeqRemessaDetalhe, p.DataPagamento);
    tr.Confirmar();
}

// ---- settlement -------------------------------------------------------------------------------

void TServicoBaixaRecibo::BaixarRecibo(TRecibo& r) { baixar(r, r.Lado()); }

// Reads many titles ahead of a run of settlements. The key includes the company because title
// codes are looked up per company. Reading a title again replaces the earlier copy, and one that
// is not found leaves no entry, so prepararBaixa looks for it itself.
void TServicoBaixaRecibo::LerTitulos(int e, const std::vector<int>& titulos) {
    for (auto& [codigo, t] : TTituloRepBanco(con_).CarregarTitulos(e, titulos)) titulosLidos_.insert_or_assign({e, codigo}, t);
}

void TServicoBaixaRecibo::BaixarRecibo(TRecibo& r, int lado) {
    // Checked before the cast, which would turn any integer into a TTipoPessoa without complaint.
    if (lado != 1 && lado != 2) throw kiv::Erro(QStringLiteral("Lado da baixa inválido: %1.").arg(lado));
    baixar(r, TTipoPessoa(lado));
}

void TServicoBaixaRecibo::baixar(TRecibo& r, TTipoPessoa lado) {
    // Prepared before the scope opens, so a refused settlement starts no transaction.
    const TBaixaPreparada p = prepararBaixa(r, lado);
    EscopoTransacao tr(con_);
    gravarBaixa(r, p);
    tr.Confirmar();
}

// Settles the owner side whatever the side of the receipt, and links the settlement to the cheque
// within the same transaction. Without a cheque for the title, the settlement stands with no link.
void TServicoBaixaRecibo::BaixarCheque(TRecibo& r) {
    const TBaixaPreparada p = prepararBaixa(r, TTipoPessoa::Proprietario);
    EscopoTransacao tr(con_);
    gravarBaixa(r, p);
    const int e = r.Referencia()->CodigoEscrit();
    // The cheque that paid the title (the title the settlement landed on, or its origin).
    if (const auto ch = TTituloRepBanco(con_).ChequeDoTitulo(e, ultimoTitulo_, r.codigoTitulo))
        TRepasseRepBanco(con_).GravarVinculos(e, {{ultimoTitulo_, ultimaBaixa_, TMarcadorRepasse::Cheque, ch->codigoCheque}},
                                              ch->codigoContaBanc, 0, ch->dataEmissao);
    tr.Confirmar();
}

// Read once per company and kept for the life of this object, so a later change to the
// configuration is not seen. The returned reference stays valid when other companies are added, as
// std::map does not move its elements.
const TEventosEmpresa& TServicoBaixaRecibo::eventosEmpresa(int e) {
    auto it = eventosEmpresa_.find(e);
    if (it == eventosEmpresa_.end()) it = eventosEmpresa_.emplace(e, TTituloRepBanco(con_).EventosEmpresa(e)).first;
    return it->second;
}

// The open title the settlement applies to: the carrier's, or the receipt's first open title of
// the person and side (which becomes the carrier's).
int TServicoBaixaRecibo::tituloABaixar(TRecibo& r, int pessoa, TTipoPessoa lado) {
    // A title the carrier already has is accepted without a query; prepararBaixa then verifies
    // that it exists and is not settled.
    if (r.codigoTitulo > 0) return r.codigoTitulo;
    const auto t = TTituloRepBanco(con_).TituloAbertoDoRecibo(r.Referencia()->CodigoEscrit(), r.codigoRecibo, pessoa, lado);
    if (!t) throw kiv::Erro(QStringLiteral("O recibo %1 não possui título em aberto dessa pessoa.").arg(r.codigoRecibo));
    r.codigoTitulo = *t;
    return *t;
}

// Everything a settlement is checked against and written from, read before anything is
// written: a refusal leaves the caller's transaction untouched.
TServicoBaixaRecibo::TBaixaPreparada TServicoBaixaRecibo::prepararBaixa(TRecibo& r, TTipoPessoa lado) {
    if (!r.Referencia()) throw kiv::Erro(QStringLiteral("O recibo a baixar não possui empresa, imóvel e competência."));
    const TReferencia ref = *r.Referencia();
    const int e = ref.CodigoEscrit();
    const TBaixa& b = r.Baixa();
    if (!b.dataPagamento.isValid()) throw kiv::Erro(QStringLiteral("Informe a data de pagamento."));
    // A payment dated on the competence date itself is accepted.
    if (b.dataPagamento < ref.Competencia())
        throw kiv::Erro(QStringLiteral("A data de pagamento (%1) é anterior à competência do recibo (%2).")
                            .arg(kiv::FormatarData(b.dataPagamento), kiv::FormatarCompetencia(ref.Competencia())));
    b.getTotalPago();  // refuses deductions larger than what is paid, before anything is read

    TTituloRepBanco rep(con_);
    TBaixaPreparada p;
    p.lado = lado;
    // The person is resolved in steps: the carrier's, then the tenant on the tenant side, and
    // lastly the person of the loaded title. The last step has to wait for the title, so an owner
    // carrier without a person reaches tituloABaixar with no person set.
    p.pessoa = r.codigoPessoa;
    if (p.pessoa <= 0 && lado == TTipoPessoa::Inquilino) p.pessoa = r.PegarCodigoInquilino();
    p.titulo = tituloABaixar(r, p.pessoa, lado);
    std::optional<TTituloGravado> gravado;
    // A copy left by LerTitulos saves the query. It may be older than the row, which is why
    // gravarBaixa passes the balance read here along with its update.
    if (const auto lido = titulosLidos_.find({e, p.titulo}); lido != titulosLidos_.end()) {
        gravado = lido->second;
        titulosLidos_.erase(lido);  // taken once: a later settlement of the title reads it again
    } else {
        gravado = rep.CarregarTitulo(e, p.titulo);
    }
    if (!gravado) throw kiv::Erro(QStringLiteral("O título %1 não está cadastrado.").arg(p.titulo));
    if (gravado->situacao == int(TSituacaoTitulo::Quitada)) throw kiv::Erro(QStringLiteral("O título %1 já está quitado.").arg(p.titulo));
    p.gravado = *gravado;
    if (p.pessoa <= 0) p.pessoa = gravado->codigoPessoa;
    // The stored value of an open title is its remaining balance, since each partial payment takes
    // its part out into another title.
    const Money aberto = gravado->valor;
    if (b.valorNominal.isNegative()) throw kiv::Erro(QStringLiteral("O valor nominal da baixa não pode ser negativo."));
    // Zero is accepted only for a title whose balance is zero as well.
    if (b.valorNominal.isZero() && !aberto.isZero()) throw kiv::Erro(QStringLiteral("O valor nominal da baixa deve ser maior que zero."));
    if (b.valorNominal > aberto)
        throw kiv::Erro(QStringLiteral("O valor nominal (%1) não pode ser maior que o saldo devedor (%2).")
                            .arg(b.valorNominal.toStringBR(2), aberto.toStringBR(2)));
    // With a balance of 1000.00, a nominal value of 400.00 is partial and 1000.00 is full;
    // anything above was refused just before.
    p.parcial = b.valorNominal < aberto;

    // The receipt's events for the settlement events.
    if (r.Eventos().empty()) r.Eventos() = rep.EventosDoRecibo(e, r.codigoRecibo);
    const TEventosEmpresa& eventos = eventosEmpresa(e);
    // An event already set on the carrier wins over the company's. It is settled before
    // EventosDaBaixa, which receives the carrier with its events and this code filled in.
    if (r.eventoBonificacao <= 0) r.eventoBonificacao = eventos.bonificacao;
    p.linhas = EventosDaBaixa(r, p.pessoa, lado, eventos);
    return p;
}

// Writes the prepared settlement inside the caller's scope: a partial payment splits the part
// paid into a title of its own (the title keeps the balance, open), a full one settles the title.
void TServicoBaixaRecibo::gravarBaixa(TRecibo& r, const TBaixaPreparada& p) {
    TTituloRepBanco rep(con_);
    const int e = r.Referencia()->CodigoEscrit();
    // The title that receives the settlement: the original for a full payment, the split one for a
    // partial payment.
    int tituloBaixado = p.titulo;
    if (p.parcial) {
        // Paying 400.00 of title 10 with a balance of 1000.00 creates, say, title 11 with 400.00
        // and leaves 10 open with 600.00.
        tituloBaixado = rep.ProximoTitulo(e);
        // only an open title with enough balance: one settled meanwhile by another workstation
        // changes no row, and the settlement is refused
        if (!rep.DividirTitulo(e, p.titulo, tituloBaixado, r.Baixa().valorNominal, p.gravado.valor))
            throw kiv::Erro(QStringLiteral("O título %1 foi alterado por outro usuário; carregue os recibos novamente.").arg(p.titulo));
        r.tituloAnexado = tituloDividido(r, p, tituloBaixado);
    } else {
        if (!rep.QuitarTituloAberto(e, p.titulo, p.gravado.valor))
            throw kiv::Erro(QStringLiteral("O título %1 foi alterado por outro usuário; carregue os recibos novamente.").arg(p.titulo));
        // Clears what an earlier partial payment may have left, so a full settlement does not show
        // an attached title.
        r.tituloAnexado.reset();
    }
    // Written after the title has changed, so a title altered meanwhile is refused before any
    // settlement row exists. Each call overwrites the two remembered values, so they describe the
    // latest settlement only.
    ultimaBaixa_ = rep.InserirBaixa(e, tituloBaixado, r.Baixa(), p.linhas);
    ultimoTitulo_ = tituloBaixado;
}

// The settled part of a partial payment, as the carrier carries it.
TTitulo TServicoBaixaRecibo::tituloDividido(const TRecibo& r, const TBaixaPreparada& p, int codigo) {
    // Built from the values already in hand, without reading the new row. Side and person come
    // from the prepared settlement, because the caller may settle a side other than the receipt's
    // own.
    TTitulo anexo;
    anexo.codigoTitulo = codigo;
    anexo.codigoPessoa = p.pessoa;
    anexo.lado = p.lado;
    anexo.dtVencto = p.gravado.dtVencto;
    anexo.valor = r.Baixa().valorNominal;
    anexo.operacao = p.gravado.operacao;
    anexo.situacao = TSituacaoTitulo::Quitada;
    anexo.dataReferencia = p.gravado.dataReferencia;
    anexo.codigoEscrit = r.Referencia()->CodigoEscrit();
    anexo.codigoImovel = r.Referencia()->CodigoImovel();
    anexo.codigoRecibo = r.codigoRecibo;
    return anexo;
}

void TServicoBaixaRecibo::ExtornarBaixa(int e, int titulo, int baixa) {
    TTituloRepBanco rep(con_);
    const auto pagador = rep.PagadorDaBaixa(e, titulo, baixa);
    // An empty answer means the settlement does not exist, while zero means it exists and names no
    // payer; the next check depends on that difference.
    if (!pagador) throw kiv::Erro(QStringLiteral("A baixa %1 do título %2 não está cadastrada.").arg(baixa).arg(titulo));
    if (*pagador != 0 || rep.BaixaRepassada(e, titulo, baixa))
        throw kiv::Erro(QStringLiteral("A baixa %1 do título %2 já foi repassada ao proprietário; cancele o repasse antes de estornar.")
                            .arg(baixa)
                            .arg(titulo));
    if (rep.BaixaIntegrada(e, titulo, baixa))
        throw kiv::Erro(
            QStringLiteral("A baixa %1 do título %2 está integrada ao financeiro; estorne a integração antes.").arg(baixa).arg(titulo));
    const auto gravado = rep.CarregarTitulo(e, titulo);
    // Zero covers both a title that was never split and one that could not be loaded; in either
    // case nothing is returned to an origin.
    const int origem = gravado ? gravado->codigoTituloOrigem : 0;
    // A split title whose last settlement goes returns its amount to the title it came from,
    // which must still be open.
    const bool devolver = origem > 0 && rep.QuantidadeBaixas(e, titulo) == 1;
    // If 10 kept 600.00 and 11 holds the 400.00 paid, reversing 11 brings 10 back to 1000.00. Were
    // 10 already settled, its settlement would no longer match that amount, so it has to be
    // reversed first.
    if (devolver) {
        const auto tituloOrigem = rep.CarregarTitulo(e, origem);
        if (tituloOrigem && tituloOrigem->situacao != 0)
            throw kiv::Erro(QStringLiteral("O saldo do título %1 já foi baixado; estorne antes a baixa do saldo.").arg(origem));
    }
    EscopoTransacao tr(con_);
    // The settlements were counted before this deletion, which is why a count of 1 identifies the
    // last one. A title that returns its amount always has gravado loaded, since its origin code
    // came from there.
    rep.ExcluirBaixa(e, titulo, baixa);
    if (devolver)
        rep.DevolverAoTituloOrigem(e, titulo, origem, gravado->valor);
    else
        rep.DefinirSituacao(e, titulo, TSituacaoTitulo::Aberta);
    tr.Confirmar();
}

namespace {

// The carrier of a receipt for a person and side from what was read of it: the single and the
// bulk load both build it here, so they cannot differ.
TRecibo MontarPortador(int e, int codigoRecibo, TTipoPessoa lado, int pessoa, const TCabecalhoRecibo& cab, const TEventosEmpresa& ev,
                       std::vector<TReciboEvento> eventos, const std::vector<TTituloDoRecibo>& titulos) {
    TRecibo r(TReferencia(e, cab.codigoImovel, cab.dtReferencia), lado);
    r.codigoRecibo = codigoRecibo;
    r.codigoPessoa = pessoa;
    r.codigoContrato = cab.codigoContrato;
    r.codigoContratoLocacao = cab.codigoContratoLocacao;
    r.dtVencimento = cab.dtVencimento;
    r.dtVencMulta = cab.dtVencMulta;
    r.dtVencBonif = cab.dtVencBonif;
    r.dtRepasse = cab.dtRepasse;
    r.rescisao = cab.rescisao;
    r.percMulta = cab.percMulta;
    r.taxaJuros = cab.taxaJuros;
    r.eventoBonificacao = ev.bonificacao;
    r.eventoMultaRescisao = ev.multaRescisao;
    // The events are moved in before AtualizarValores, and the owner's adjustments come after it
    // so that they have the last word on the nominal value and bonus.
    r.Eventos() = std::move(eventos);
    r.AtualizarValores();
    if (lado == TTipoPessoa::Proprietario) {
        const Money total = r.TotalTitulo(pessoa, lado);
        // The nominal value is kept positive whatever the sign of the owner's total: -850.00
        // becomes 850.00.
        r.valorNominal = total.isNegative() ? -total : total;
        r.valorBonificacao = Money();
    }
    Money baixado;
    for (const auto& t : titulos) {
        // Split titles count towards the amount already settled but are not offered for
        // settlement. With title 10 open and 11 split off with 400.00 settled, valorJaBaixado is
        // 400.00 and 10 is the current title and the only one listed. Without titles, the amount
        // is zero.
        baixado += t.baixado;
        if (t.dividido) continue;
        r.codigoTitulo = t.codigoTitulo;
        // Carries only code, person, side and situation; the balance is not filled in and is read
        // from the database when the title is settled.
        TTitulo titulo;
        titulo.codigoTitulo = t.codigoTitulo;
        titulo.codigoPessoa = pessoa;
        titulo.lado = lado;
        titulo.situacao = t.situacao;
        r.Titulos().push_back(titulo);
    }
    r.valorJaBaixado = baixado;
    return r;
}

QString ReciboNaoCadastrado(int codigoRecibo) { return QStringLiteral("O recibo %1 não está cadastrado.").arg(codigoRecibo); }

}  // namespace

// The header is read first, so an unknown receipt is refused before its events and titles are
// queried.
TRecibo TServicoBaixaRecibo::CarregarRecibo(int e, int codigoRecibo, TTipoPessoa lado, int pessoa) {
    TTituloRepBanco rep(con_);
    const auto cab = rep.CabecalhoRecibo(e, codigoRecibo);
    if (!cab) throw kiv::Erro(ReciboNaoCadastrado(codigoRecibo));
    const TEventosEmpresa ev = rep.EventosEmpresa(e);
    return MontarPortador(e, codigoRecibo, lado, pessoa, *cab, ev, rep.EventosDoRecibo(e, codigoRecibo),
                          rep.TitulosDoRecibo(e, codigoRecibo, pessoa, lado));
}

// Returns one carrier per key, in the order of the keys, repeated keys included. One unknown
// receipt refuses the whole call. Reads are grouped by company, so the number of queries issued
// here grows with the companies and not with the receipts.
std::vector<TRecibo> TServicoBaixaRecibo::CarregarRecibos(const std::vector<TChaveRecibo>& chaves) {
    std::vector<TRecibo> r;
    if (chaves.empty()) return r;
    kiv::db::EscopoLeitura leitura(con_);
    kiv::db::EscopoComandos preparados(con_);
    TTituloRepBanco rep(con_);

    // What was read, per company.
    struct Lido {
        std::map<int, TCabecalhoRecibo> cabecalhos;
        TEventosEmpresa eventosEmpresa;
        std::map<int, std::vector<TReciboEvento>> eventos;
        // titles by receipt, person and side, in title order
        std::map<std::tuple<int, int, int>, std::vector<TTituloDoRecibo>> titulos;
    };
    std::map<int, std::vector<int>> recibos;
    for (const auto& c : chaves) recibos[c.codigoEscrit].push_back(c.codigoRecibo);
    std::map<int, Lido> lidos;
    // Headers of all companies come first so that an unknown receipt is found before the larger
    // reads of events and titles.
    for (const auto& [e, codigos] : recibos) lidos[e].cabecalhos = rep.CabecalhosRecibos(e, codigos);
    for (const auto& c : chaves)
        if (!lidos[c.codigoEscrit].cabecalhos.count(c.codigoRecibo)) throw kiv::Erro(ReciboNaoCadastrado(c.codigoRecibo));
    // the titles of one side only when every key of the company asks for that side
    std::map<int, std::set<TTipoPessoa>> lados;
    for (const auto& c : chaves) lados[c.codigoEscrit].insert(c.lado);
    for (const auto& [e, codigos] : recibos) {
        Lido& l = lidos[e];
        l.eventosEmpresa = rep.EventosEmpresa(e);
        l.eventos = rep.EventosDosRecibos(e, codigos);
        const std::set<TTipoPessoa>& ladosDaEmpresa = lados[e];
        // When the keys ask for both tenant and owner, the filter is left empty and the titles of
        // both sides are read; the map key then separates them.
        const std::optional<TTipoPessoa> lado =
            ladosDaEmpresa.size() == 1 ? std::optional<TTipoPessoa>(*ladosDaEmpresa.begin()) : std::nullopt;
        // The query selects by receipt, not by person, so it may bring titles of people nobody
        // asked for. They stay in their own entries and are not looked up below.
        for (auto& t : rep.TitulosDosRecibos(e, codigos, lado))
            l.titulos[{t.codigoRecibo, t.codigoPessoa, int(t.lado)}].push_back(t.titulo);
    }

    r.reserve(chaves.size());
    // Shared empty lists for receipts without events or titles, which are a normal case and still
    // produce a carrier.
    static const std::vector<TReciboEvento> kSemEventos;
    static const std::vector<TTituloDoRecibo> kSemTitulos;
    for (const auto& c : chaves) {
        const Lido& l = lidos.at(c.codigoEscrit);
        const auto ev = l.eventos.find(c.codigoRecibo);
        const auto ti = l.titulos.find({c.codigoRecibo, c.codigoPessoa, int(c.lado)});
        // The events are copied into each carrier, so two keys of the same receipt, such as tenant
        // and owner, both get the full list.
        r.push_back(MontarPortador(c.codigoEscrit, c.codigoRecibo, c.lado, c.codigoPessoa, l.cabecalhos.at(c.codigoRecibo),
                                   l.eventosEmpresa, ev == l.eventos.end() ? kSemEventos : ev->second,
                                   ti == l.titulos.end() ? kSemTitulos : ti->second));
    }
    return r;
}

// ---- payout state -----------------------------------------------------------------------------

int TTiulosBaixa::ExtornarSituacaoTitulosBaixa(int operacao, int e, int titulo) {
    // Undoes the title's remittance payouts without being told which remittance. The result is the
    // total answered by DesfazerRemessa, or 0 when the title is in no remittance.
    if (operacao != 1) throw kiv::Erro(QStringLiteral("Operação de estorno de repasse inválida: %1.").arg(operacao));
    const auto itens = TTituloRepBanco(con_).RemessasDoTitulo(e, titulo);
    if (itens.empty()) return 0;
    // When some items are livre, only those are undone and the others stay. When none is, a single
    // item is undone, but two or more are refused because nothing tells which one is meant.
    const bool algumLivre = std::any_of(itens.begin(), itens.end(), [](const TRemessaDoTitulo& i) { return i.livre; });
    if (!algumLivre && itens.size() > 1)
        throw kiv::Erro(
            QStringLiteral("O título %1 foi repassado por mais de um pagamento de remessa; informe a remessa a estornar.").arg(titulo));
    TRepasseRepBanco rep(con_);
    EscopoTransacao tr(con_);
    int n = 0;
    for (const auto& i : itens)
        if (i.livre || !algumLivre) n += rep.DesfazerRemessa(e, i.codigoContaBanc, i.codigoRemessa, i.seqRemessaDetalhe, titulo);
    tr.Confirmar();
    return n;
}

// For a known remittance. A seq of 0 reaches all its items, and a titulo of 0 all its titles.
int TTiulosBaixa::ExtornarSituacaoTitulosBaixa(int operacao, int e, int titulo, int conta, int remessa, int seq) {
    if (operacao != 1) throw kiv::Erro(QStringLiteral("Operação de estorno de repasse inválida: %1.").arg(operacao));
    return TRepasseRepBanco(con_).DesfazerRemessa(e, conta, remessa, seq, titulo);  // a unit of its own
}

int TTiulosBaixa::CancelarCheque(int e, int cheque) {
    EscopoTransacao tr(con_);
    // a cheque of a payout of several cheques cancels the whole payout
    TChequeRepBanco chq(con_);
    // Must be read before the cheques are deleted. For a payout of cheques 41, 42 and 43 with key
    // 41, cancelling 43 undoes the links marked 41 and removes all three; a cheque paid alone has
    // no key and uses its own code.
    const int chave = chq.ChaveRepasse(e, cheque);
    const int n = TRepasseRepBanco(con_).DesfazerRepasse(e, TMarcadorRepasse::Cheque, chave > 0 ? chave : cheque);
    for (int ch : chq.ChequesDoRepasse(e, cheque)) chq.Excluir(e, ch);
    tr.Confirmar();
    return n;
}

// Takes the batch number returned by the wallet payout. Links and wallet rows go in one
// transaction, so a batch cannot be left half cancelled.
int TTiulosBaixa::CancelarRepasseCarteira(int e, int seq) {
    EscopoTransacao tr(con_);
    const int n = TRepasseRepBanco(con_).DesfazerRepasse(e, TMarcadorRepasse::Carteira, seq);
    TTituloRepBanco(con_).ExcluirCarteira(e, seq);
    tr.Confirmar();
    return n;
}

int TTiulosBaixa::CancelarRemessa(int e, int conta, int remessa) {
    EscopoTransacao tr(con_);
    // The two zeros select all items and all titles of the remittance, so no settlement stays
    // marked with a remittance that is about to be deleted.
    const int n = TRepasseRepBanco(con_).DesfazerRemessa(e, conta, remessa, 0, 0);
    TTituloRepBanco(con_).ExcluirRemessa(e, conta, remessa);
    tr.Confirmar();
    return n;
}
