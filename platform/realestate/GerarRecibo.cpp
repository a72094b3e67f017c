#include "GerarRecibo.h"

#include "DespesasIsoladas.h"
#include "FabricaRep.h"
#include "GuardaGeracao.h"
#include "Irrf.h"
#include "RepositoriosBanco.h"
#include "ServicoBaixaRecibo.h"

#include "EscopoTransacao.h"
#include "Erro.h"
#include "FormatoData.h"

#include <QRegularExpression>
#include <utility>

namespace {

// "1;3;10-12": the codes and ranges of a property filter, read once per run.
class TListaImoveis {
public:
    explicit TListaImoveis(const QString& lista) {
        static const QRegularExpression kSeparador(QStringLiteral("[;,]"));
        for (QString p : lista.split(kSeparador, Qt::SkipEmptyParts)) {
            p = p.trimmed();
            const int traco = p.indexOf(QLatin1Char('-'));
            bool ok1 = false, ok2 = false;
            if (traco > 0) {
                const int a = p.left(traco).trimmed().toInt(&ok1), b = p.mid(traco + 1).trimmed().toInt(&ok2);
                if (!ok1 || !ok2) throw kiv::Erro(QStringLiteral("Filtro de imóveis inválido: \"%1\".").arg(p));
                faixas_.push_back({a, b});
            } else {
                const int a = p.toInt(&ok1);
                if (!ok1) throw kiv::Erro(QStringLiteral("Filtro de imóveis inválido: \"%1\".").arg(p));
                faixas_.push_back({a, a});
            }
        }
    }
    // Does `codigo` belong to it (an empty list: `vazioInclui`).
    bool Contem(int codigo, bool vazioInclui) const {
        if (faixas_.empty()) return vazioInclui;
        for (const auto& [a, b] : faixas_)
            if (codigo >= a && codigo <= b) return true;
        return false;
    }

private:
    std::vector<std::pair<int, int>> faixas_;
};

}  // namespace

TnKivDPGerarRecibo::TnKivDPGerarRecibo(bool previa, kiv::db::TnDMConexao& con, TCalendario calendario,
                                       const IAvaliadorFormulaEvento* avaliador)
    : previa_(previa), con_(con), cal_(std::move(calendario)), avaliador_(avaliador ? avaliador : &TAvaliadorFormulaKIV::Padrao()) {}

void TnKivDPGerarRecibo::LimparRecibos() {
    recibos_.clear();
    mensagens_.clear();
}

std::vector<std::unique_ptr<TRecibo>> TnKivDPGerarRecibo::RetirarRecibos() { return std::exchange(recibos_, {}); }

void TnKivDPGerarRecibo::GerarRecibo() {
    auto& c = con_;
    if (CodigoEscrit <= 0) throw kiv::Erro(QStringLiteral("Informe a empresa."));
    if (!Competencia.isValid()) throw kiv::Erro(QStringLiteral("Informe a competência."));
    // Every read of the run in one read-only transaction, each statement prepared once; what
    // serves every property (configuration, incidences, owners, calculated events, the month's
    // existing receipts and pending isolated expenses) is read once, not per property.
    kiv::db::EscopoLeitura leitura(c);
    kiv::db::EscopoComandos comandos(c);
    const TListaImoveis filtro(CodigoImovel), excluidos(ImoveisExcluidos);
    TDadosReciboRepBanco dadosRep(c);
    TIrrfRepBanco irrfRep(CodigoEscrit, c);
    TImovelRepBanco imovelRep(c);
    TDespesasIsoladasRep isoladasRep(c);
    const TLeiturasDaEmpresa leituras(c, CodigoEscrit);
    dadosRep.UsarLeituras(&leituras);
    imovelRep.UsarLeituras(&leituras);
    const TRecibosDoMes existentes(c, CodigoEscrit, Competencia);
    const std::set<int> comIsoladas = isoladasRep.ImoveisComPendentes(CodigoEscrit, Competencia);
    std::optional<TIrrf> tabela;
    const TBuildRecibo build(cal_, avaliador_);
    for (const int imovel : imovelRep.ImoveisDeLocacao(CodigoEscrit)) {
        if (!filtro.Contem(imovel, true) || excluidos.Contem(imovel, false)) continue;
        const TReferencia ref(CodigoEscrit, imovel, Competencia);
        try {
            const TDadosRecibo d = dadosRep.Carregar(ref);
            const int contrato = d.termos ? d.termos->codigoContrato : 0;
            const int locacao = d.termos ? d.termos->codigoContratoLocacao : 0;
            // The isolated expenses of the month go on a receipt of their own beside the main one.
            const TDespesasIsoladas isoladas = !comIsoladas.count(imovel) || isoladasRep.ExisteReciboIsolado(ref)
                                                   ? TDespesasIsoladas{}
                                                   : isoladasRep.Pendentes(ref);
            const bool existe = existentes.Existe(imovel, contrato, locacao);
            if (existe && isoladas.Vazias()) continue;
            auto r = std::make_unique<TRecibo>(build.Gerar(d));
            std::unique_ptr<TRecibo> isolado;
            if (!isoladas.Vazias()) isolado = std::make_unique<TRecibo>(MontarReciboIsolado(d, *r, isoladas));
            // A vacant property without anything to charge or credit has no receipt.
            if (existe || (!d.termos && r->Eventos().empty())) r.reset();
            if (r && d.contratoRetemIrrf && d.inscricaoInquilino == TTipoInscricao::Juridica) {
                if (!tabela) tabela = irrfRep.TabelaVigente(ref.Competencia());
                TEventosEmpresa ev = d.eventos;
                if (ev.irrf <= 0) ev.irrf = tabela->codigoEvento;
                TServicoCalcularIrrfRecibo(*tabela).Calcular(*r, {true, d.inscricaoInquilino}, d.proprietarios, ev);
            }
            const std::shared_ptr<const TImovel> im = imovelRep.Carregar(imovel, CodigoEscrit);
            for (auto* novo : {&r, &isolado}) {
                if (!*novo) continue;
                (*novo)->imovel = im;
                (*novo)->descricaoImovel = im->Descricao();
                recibos_.push_back(std::move(*novo));
            }
        } catch (const kiv::db::ErroBanco&) {
            throw;  // the database failing is not a property's problem
        } catch (const kiv::Erro& e) {
            mensagens_ << QStringLiteral("Imóvel %1: %2").arg(imovel).arg(e.mensagem());
        }
    }
}

void TnKivDPGerarRecibo::GravarRecibo(const std::vector<TRecibo*>& lista) {
    if (previa_) throw kiv::Erro(QStringLiteral("A prévia de recibos não grava recibos."));
    auto& c = con_;
    std::vector<TRecibo*> gravados;
    // Joins the caller's transaction when one is open; a rollback undoes the whole nest.
    try {
        kiv::db::EscopoTransacao tr(c);
        kiv::db::EscopoComandos comandos(c);  // every receipt runs the same statements
        TReciboRepBanco rep(c);
        TDespesasIsoladasRep isoladas(c);
        rep.lancamentoSistema = true;
        TServicoBaixaRecibo titulos(c);
        for (TRecibo* r : lista) {
            if (!r || r->codigoRecibo > 0) continue;
            if (!r->Referencia()) throw kiv::Erro(QStringLiteral("O recibo não possui empresa, imóvel e competência."));
            // another workstation saving the same month is waited for before the check
            if (!r->rescisao) GuardarCompetencia(c, *r);
            const bool gemeo = r->despesasIsoladas ? isoladas.ExisteReciboIsolado(*r->Referencia())
                                                   : rep.ExisteRecibo(*r->Referencia(), r->codigoContrato, r->codigoContratoLocacao);
            if (!r->rescisao && gemeo) throw kiv::Erro(MensagemReciboExistente(*r->Referencia()));
            gravados.push_back(r);
            rep.Salvar(*r, r->seqVariaveis);
            titulos.GravarTitulo(std::vector<TRecibo*>{r});
        }
        tr.Confirmar();
    } catch (...) {
        // Nothing was kept: the receipts lose the codes the save gave them.
        for (TRecibo* r : gravados) {
            r->codigoRecibo = 0;
            r->codigoTitulo = 0;
            for (auto& t : r->Titulos()) {
                t.codigoTitulo = 0;
                t.codigoRecibo = 0;
            }
        }
        throw;
    }
}
