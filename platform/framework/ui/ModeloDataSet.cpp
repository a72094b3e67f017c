#include "ModeloDataSet.h"

#include "DataSet.h"
#include "Dialogos.h"
#include "Grade.h"
#include "Money.h"

#include <QBrush>
#include <QFont>
#include <algorithm>

namespace kiv::ui {

namespace {
// The binding of one observer, a child of its owner: it goes with the owner (before the
// owner's QObject part is gone) or when the owner stops observing.
class TnLigacaoDataSet : public QObject {
public:
    TnLigacaoDataSet(QObject* dono, const TnClientDataSet* ds, TnLigacao l) : QObject(dono), ds_(ds), l_(std::move(l)) {}
    const TnClientDataSet* ds_;
    TnLigacao l_;
};
}  // namespace

void ObservarDataSet(TnClientDataSet& ds, QObject* dono, std::function<void()> f) {
    QPointer<QObject> vivo(dono);
    new TnLigacaoDataSet(dono, &ds, ds.OnDadosMudaram.Ligar([vivo, f = std::move(f)](TnClientDataSet&) {
        if (vivo) f();
    }));
}

void DeixarDeObservar(TnClientDataSet& ds, QObject* dono) {
    if (!dono) return;
    for (QObject* c : dono->children())
        if (auto* l = dynamic_cast<TnLigacaoDataSet*>(c); l && l->ds_ == &ds) {
            l->l_.Desligar();
            l->deleteLater();
        }
}

bool CampoSimNao(const TnField& f) {
    if (f.Tipo() == TnTipoCampo::Booleano) return true;
    if (f.Tipo() != TnTipoCampo::Texto || f.Size() != 1) return false;
    return f.Definicao.Dicionario.compare(QLatin1String("DICSIMNAO"), Qt::CaseInsensitive) == 0 ||
           f.FieldName().compare(QLatin1String("MARCA"), Qt::CaseInsensitive) == 0;
}

QString TextoExibido(const TnField& f) {
    if (f.IsNull()) return {};
    if (!f.Definicao.NomesValores.isEmpty()) return f.DisplayText();
    switch (f.Tipo()) {
    case TnTipoCampo::Decimal: {
        const kiv::Decimal d = f.AsDecimal();
        return kiv::formatarEscaladoBR(d.mantissa(), d.escala(), f.Escala());
    }
    case TnTipoCampo::Data: return f.AsDate().toString(QStringLiteral("dd/MM/yyyy"));
    case TnTipoCampo::DataHora: return f.AsDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    case TnTipoCampo::Booleano: return f.AsBoolean() ? QStringLiteral("Sim") : QStringLiteral("Não");
    default: return f.AsString();
    }
}

TnModeloDataSet::TnModeloDataSet(TnGrade& grade, QObject* parent) : QAbstractTableModel(parent), grade_(grade) {
    if (grade_.Colunas().empty()) grade_.ConstruirColunas();
    colunas();
    linhas_ = rowCount();
    ObservarDataSet(DataSet(), this, [this] { mudou(); });
}

// The binding to the dataset is a child of the model: it goes with it, and touches
// nothing of a dataset that is already gone.
TnModeloDataSet::~TnModeloDataSet() = default;

TnClientDataSet& TnModeloDataSet::DataSet() const { return *grade_.DataSet(); }

void TnModeloDataSet::colunas() {
    campos_.clear();
    titulos_.clear();
    for (const auto& c : grade_.Colunas()) {
        const TnField* f = DataSet().FindField(c.FieldName);
        if (!c.Visible || !f || !f->Visible || f->Tipo() == TnTipoCampo::Blob) continue;
        campos_.push_back(c.FieldName);
        titulos_.push_back(c.Title.isEmpty() ? (f->DisplayLabel.isEmpty() ? f->FieldName() : f->DisplayLabel) : c.Title);
    }
}

TnField* TnModeloDataSet::CampoDaColuna(int coluna) const {
    return coluna >= 0 && coluna < int(campos_.size()) ? DataSet().FindField(campos_[size_t(coluna)]) : nullptr;
}

int TnModeloDataSet::ColunaDoCampo(const QString& nome) const {
    for (size_t i = 0; i < campos_.size(); ++i)
        if (campos_[i].compare(nome, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

bool TnModeloDataSet::linhaViva(int linha) const { return DataSet().State() == dsInsert && linha == grade_.Linhas(); }

void TnModeloDataSet::mudou() {
    const int antes = linhas_;
    const auto colunasAntes = campos_;
    colunas();
    linhas_ = rowCount();
    if (antes != linhas_ || colunasAntes != campos_) {
        beginResetModel();
        endResetModel();
    } else if (linhas_ > 0 && !campos_.empty()) {
        emit dataChanged(index(0, 0), index(linhas_ - 1, columnCount() - 1));
    }
    const TnClientDataSet& ds = DataSet();
    emit linhaAtualMudou(ds.State() == dsInsert ? grade_.Linhas() : (ds.IsEmpty() ? -1 : ds.RecNo() - 1));
}

void TnModeloDataSet::Recarregar() { mudou(); }

int TnModeloDataSet::rowCount(const QModelIndex& p) const {
    if (p.isValid()) return 0;
    return grade_.Linhas() + (DataSet().State() == dsInsert ? 1 : 0);
}
int TnModeloDataSet::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : int(campos_.size()); }

QVariant TnModeloDataSet::data(const QModelIndex& i, int role) const {
    if (!i.isValid() || i.row() >= rowCount() || i.column() >= int(campos_.size())) return {};
    const QString& nome = campos_[size_t(i.column())];
    const TnField* f = DataSet().FindField(nome);
    if (!f) return {};
    const bool viva = linhaViva(i.row());
    const bool simNao = CampoSimNao(*f);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (simNao) return {};
        return viva ? TextoExibido(*f) : grade_.TextoCelula(i.row(), nome);
    case Qt::CheckStateRole: {
        if (!simNao) return {};
        const QVariant v = viva ? f->Value() : DataSet().ValorEm(i.row(), f->Index());
        const bool ligado = v.metaType().id() == QMetaType::Bool ? v.toBool() : v.toString() == QLatin1String("1");
        return ligado ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
        if (f->Tipo() == TnTipoCampo::Decimal || f->Tipo() == TnTipoCampo::Inteiro || f->Tipo() == TnTipoCampo::SmallInt)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (simNao) return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole: {
        if (viva) return {};
        const TnEstiloCelulaGrade e = grade_.EstiloCelula(i.row(), nome);
        if (role == Qt::FontRole) {
            if (!e.Negrito) return {};
            QFont fo;
            fo.setBold(true);
            return fo;
        }
        if (role == Qt::BackgroundRole) return e.CorFundo.isEmpty() ? QVariant() : QVariant(QBrush(QColor(e.CorFundo)));
        if (!e.CorFonte.isEmpty()) return QBrush(QColor(e.CorFonte));
        if (e.Marcada) return QBrush(CorMarcada);
        if (e.Inativa) return QBrush(CorInativa);
        return {};
    }
    default: return {};
    }
}

QVariant TnModeloDataSet::headerData(int secao, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal) return role == Qt::DisplayRole ? QVariant(secao + 1) : QVariant();
    if (secao < 0 || secao >= int(titulos_.size())) return {};
    if (role == Qt::DisplayRole) return titulos_[size_t(secao)];
    if (role == Qt::ToolTipRole)
        if (const TnField* f = CampoDaColuna(secao)) return f->Definicao.Hint;
    return {};
}

Qt::ItemFlags TnModeloDataSet::flags(const QModelIndex& i) const {
    Qt::ItemFlags fl = QAbstractTableModel::flags(i);
    const TnField* f = CampoDaColuna(i.column());
    if (!SomenteLeitura && Digitar && f && !f->ReadOnly && f->FieldKind == TnFieldKind::fkData) {
        if (const TnColunaGrade* c = grade_.Coluna(f->FieldName()); c && c->ReadOnly) return fl;
        fl |= CampoSimNao(*f) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return fl;
}

bool TnModeloDataSet::setData(const QModelIndex& i, const QVariant& v, int role) {
    const TnField* f = CampoDaColuna(i.column());
    if (!f || !Digitar || SomenteLeitura) return false;
    QString texto;
    if (role == Qt::CheckStateRole)
        texto = v.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
    else if (role == Qt::EditRole)
        texto = v.toString();
    else
        return false;
    const QString nome = f->FieldName();
    TnClientDataSet& ds = DataSet();
    return ExecutarComando([&] {
        if (!linhaViva(i.row()) && ds.RecNo() != i.row() + 1) ds.SetRecNo(i.row() + 1);
        Digitar(nome, texto);
    });
}

}  // namespace kiv::ui
