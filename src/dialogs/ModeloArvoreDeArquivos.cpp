#include "dialogs/ModeloArvoreDeArquivos.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "foundation/Aritmetica.h"
#include "foundation/DataHoraTexto.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"

namespace {

WideString NomeNaArvore(const TEntradaDeBackup& e) {
    WideString n = e.NomeCompleto();
    std::replace(n.begin(), n.end(), u'/', u'\\');
    return RetiraBarrasIniciais(n);
}

// As chaves dos nomes de uma ordenação, em bytes com o byte alto de cada unidade
// primeiro: memcmp dá a ordem das unidades e compara muitos bytes por instrução
// (os nomes de uma pasta costumam dividir um começo longo, e a comparação unidade
// a unidade era a maior parte do tempo de mostrar uma pasta enorme).
class TChavesEmBytes {
  public:
    explicit TChavesEmBytes(size_t linhas) {
        pBytes.reserve(linhas * 32);
        pInicio.reserve(linhas + 1);
        pInicio.push_back(0);
    }
    void Acrescenta(WideStringView chave) {
        const size_t inicio = pBytes.size();
        pBytes.resize(inicio + 2 * chave.size());
        unsigned char* b = pBytes.data() + inicio;
        for (const char16_t c : chave) {
            *b++ = static_cast<unsigned char>(c >> 8);
            *b++ = static_cast<unsigned char>(c & 0xFF);
        }
        pInicio.push_back(pBytes.size());
    }
    int Compara(size_t a, size_t b) const {
        const size_t na = pInicio[a + 1] - pInicio[a];
        const size_t nb = pInicio[b + 1] - pInicio[b];
        const int r =
            std::memcmp(pBytes.data() + pInicio[a], pBytes.data() + pInicio[b], std::min(na, nb));
        if (r != 0) {
            return r < 0 ? -1 : 1;
        }
        return na < nb ? -1 : (na == nb ? 0 : 1);
    }

  private:
    std::vector<unsigned char> pBytes;
    std::vector<size_t> pInicio;
};

template <class T>
int ComparaValor(T a, T b) {
    return a < b ? -1 : (a == b ? 0 : 1);
}

constexpr int64_t kPassoDoProgresso = 1000;

}  // namespace

TModeloArvoreDeArquivos::TModeloArvoreDeArquivos(TListaDeEntradas entradas,
                                                 TOrigemDasEntradas origem, bool desenharLinhas,
                                                 const WideString& titulo, int64_t filesCount,
                                                 int64_t filesSize, bool permitirRestaurar)
    : pEntradas(std::move(entradas)),
      pOrigem(origem),
      pDesenharLinhas(desenharLinhas),
      pTitulo(titulo),
      pFilesCount(filesCount),
      pFilesSize(filesSize),
      pPermitirRestaurar(permitirRestaurar),
      pTodos(permitirRestaurar) {
    pNomes.reserve(pEntradas.size());
    pNomesMaiusculos.reserve(pEntradas.size());
    for (const auto& e : pEntradas) {
        pNomes.push_back(NomeNaArvore(e));
        pNomesMaiusculos.push_back(texto::Maiusculas(pNomes.back()));
    }
    pColunas = {{u"Nome", 243, false}, {u"Modificado", 96, false}, {u"Tamanho", 70, true}};
}

void TModeloArvoreDeArquivos::SetupGrid(bool acrescentarColunasZip,
                                        const TProgressoMontagem& progresso) {
    if (!pPreenchendoGrid) {
        return;
    }
    if (pOrigem == TOrigemDasEntradas::Zip && acrescentarColunasZip) {
        pColunas.push_back({u"Taxa", 40, true});
        pColunas.push_back({u"Comprimido", 70, true});
    }
    pNos.clear();
    // Lugar para os nós de muitos níveis de uma vez (só memória virtual até ser
    // usada): abrir uma pasta enorme não muda de lugar os nós que já existem.
    pNos.reserve(2 * pEntradas.size() + 16);
    TNoArvore raiz;
    pLegendaDaRaiz = std::make_unique<const WideString>(NomeDoArquivo(pTitulo));
    raiz.caption = *pLegendaDaRaiz;
    pChaveDaRaiz = texto::Maiusculas(*pLegendaDaRaiz);
    pNos.push_back(raiz);
    TInseridos inseridos;
    WideStringView anterior;
    for (size_t i = 0; i < pEntradas.size(); ++i) {
        if (progresso && i % kPassoDoProgresso == 0 &&
            !progresso(static_cast<int64_t>(i), pFilesCount)) {
            pNos.clear();
            throw EUserCancel();
        }
        InsereNoNivel(0, i, 0, inseridos, anterior);
    }
    if (progresso && !progresso(static_cast<int64_t>(pEntradas.size()), pFilesCount)) {
        pNos.clear();
        throw EUserCancel();
    }
    pNos[0].pesquisado = true;
    pPreenchendoGrid = false;
    RecontaMarcas();
    ClicaColuna(0);
}

size_t TModeloArvoreDeArquivos::NovoNo(size_t pai, WideStringView caption, size_t inicio,
                                       size_t entrada, bool arquivo) {
    TNoArvore n;
    n.caption = caption;
    n.inicioDoNome = inicio;
    n.arquivo = arquivo;
    n.entrada = entrada;
    n.pai = pai;
    pNos.push_back(std::move(n));
    const size_t id = pNos.size() - 1;
    (arquivo ? pNos[pai].arquivos : pNos[pai].diretorios).push_back(id);
    return id;
}

// resto: o nome a partir do nível do nó. Antes do primeiro "\" está a pasta; sem
// "\", um arquivo. Textos repetidos (sem distinguir maiúsculas) entram uma vez.
// O nome da entrada a partir de inicio (o nível do nó). Antes do primeiro "\" está
// a pasta; sem "\", um arquivo. Textos repetidos (sem distinguir maiúsculas) entram
// uma vez. Os nomes em maiúsculas têm o tamanho dos originais: a chave é o mesmo
// pedaço deles, sem cópia.
void TModeloArvoreDeArquivos::InsereNoNivel(size_t no, size_t entrada, size_t inicio,
                                            TInseridos& inseridos, WideStringView& anterior) {
    const WideStringView resto = WideStringView(pNomes[entrada]).substr(inicio);
    if (resto.empty()) {
        return;  // a própria entrada da pasta
    }
    const size_t barra = resto.find(u'\\');
    const bool arquivo = barra == WideStringView::npos;
    const WideStringView nome = arquivo ? resto : resto.substr(0, barra);
    if (nome.empty()) {
        return;
    }
    const WideStringView chave =
        WideStringView(pNomesMaiusculos[entrada]).substr(inicio, nome.size());
    if (chave == anterior || !inseridos.Insere(chave)) {
        return;
    }
    anterior = chave;
    NovoNo(no, nome, inicio, entrada, arquivo);
}

WideStringView TModeloArvoreDeArquivos::Chave(size_t no) const {
    const TNoArvore& n = pNos[no];
    if (!n.entrada) {
        return pChaveDaRaiz;
    }
    return WideStringView(pNomesMaiusculos[*n.entrada]).substr(n.inicioDoNome, n.caption.size());
}

WideString TModeloArvoreDeArquivos::CaminhoDoNo(size_t no) const {
    WideString r;
    for (size_t n = no; pNos[n].pai; n = *pNos[n].pai) {
        r = r.empty() ? WideString(pNos[n].caption) : WideString(pNos[n].caption) + u"\\" + r;
    }
    return r;
}

void TModeloArvoreDeArquivos::MontaFilhos(size_t no) {
    if (pNos.at(no).pesquisado || pNos[no].arquivo) {
        return;
    }
    const WideString prefixo = texto::Maiusculas(CaminhoDoNo(no)) + u"\\";
    // Primeiro as entradas do nível (com o começo do resto de cada uma), para
    // reservar o conjunto de uma vez.
    std::vector<std::pair<size_t, size_t>> doNivel;
    for (size_t i = 0; i < pEntradas.size(); ++i) {
        if (pNomesMaiusculos[i].compare(0, prefixo.size(), prefixo) != 0) {
            continue;
        }
        size_t inicio = prefixo.size();
        if (inicio < pNomes[i].size() && pNomes[i][inicio] == u'\\') {
            ++inicio;
        }
        doNivel.emplace_back(i, inicio);
    }
    TInseridos inseridos(doNivel.size());
    if (pNos.capacity() < pNos.size() + doNivel.size()) {
        pNos.reserve(std::max(pNos.size() + doNivel.size(), 2 * pNos.capacity()));
    }
    WideStringView anterior;
    for (const auto& [i, inicio] : doNivel) {
        InsereNoNivel(no, i, inicio, inseridos, anterior);
    }
    pNos[no].pesquisado = true;
    // Nada a recontar: os filhos novos entram desmarcados (uma pasta marcada vale
    // por eles pelo caminho), e as entradas escolhidas não mudam.
}

void TModeloArvoreDeArquivos::ExpandeNo(size_t no) {
    if (no != Raiz()) {
        MontaFilhos(no);
    }
}

void TModeloArvoreDeArquivos::MostraPasta(std::optional<size_t> no) {
    pPastaMostrada = no && *no < pNos.size() && !pNos[*no].arquivo ? no : std::nullopt;
    if (pPastaMostrada) {
        MontaFilhos(*pPastaMostrada);
    }
    PreencheLinhas();
}

void TModeloArvoreDeArquivos::PreencheLinhas() {
    pLinhas.clear();
    if (!pPastaMostrada) {
        return;
    }
    const TNoArvore& pasta = pNos[*pPastaMostrada];
    pLinhas.reserve(pasta.diretorios.size() + pasta.arquivos.size());
    for (size_t d : pasta.diretorios) {
        TLinhaArvore l;
        l.no = d;
        l.icone = TIconeItem::Pasta;
        l.nome = pNos[d].caption;
        l.marca = EstadoDoNo(d);
        pLinhas.push_back(std::move(l));
    }
    for (size_t a : pasta.arquivos) {
        TLinhaArvore l;
        l.no = a;
        l.icone = TIconeItem::Arquivo;
        l.nome = pNos[a].caption;
        l.marca = EstadoDoNo(a);
        pLinhas.push_back(std::move(l));
    }
    OrdenaLinhas();
}

WideString TModeloArvoreDeArquivos::Texto(size_t linha, int coluna) const {
    const TLinhaArvore& l = pLinhas.at(linha);
    if (coluna == 0) {
        return WideString(l.nome);
    }
    if (l.icone == TIconeItem::Pasta) {
        return {};
    }
    const TEntradaDeBackup& e = pEntradas[*pNos[l.no].entrada];
    switch (coluna) {
        case 1:
            return TextoDataHoraCurta(e.modificado, W("<data inválida>"));
        case 2:
            return texto::Decimal(e.tamanho);
        case 3:
            return pOrigem == TOrigemDasEntradas::Zip ? TextoTaxa(e.tamanhoComprimido, e.tamanho)
                                                      : WideString();
        default:
            return pOrigem == TOrigemDasEntradas::Zip ? texto::Decimal(e.tamanhoComprimido)
                                                      : WideString();
    }
}

void TModeloArvoreDeArquivos::OrdenaLinhas() {
    // A chave de cada linha sai uma vez; ordenam-se as posições, depois as linhas.
    struct TChaveDaLinha {
        bool pasta = false;
        double data = 0;
        int64_t numero = 0;
    };
    const int coluna = pOrdem.coluna;
    std::vector<TChaveDaLinha> chaves(pLinhas.size());
    TChavesEmBytes nomes(pLinhas.size());
    for (size_t i = 0; i < pLinhas.size(); ++i) {
        TChaveDaLinha& k = chaves[i];
        k.pasta = pLinhas[i].icone == TIconeItem::Pasta;
        nomes.Acrescenta(Chave(pLinhas[i].no));
        if (k.pasta) {
            continue;
        }
        const TEntradaDeBackup& e = pEntradas[*pNos[pLinhas[i].no].entrada];
        k.data = e.modificado;  // "<data inválida>" (0) fica antes de todas as datas
        k.numero = coluna == 2   ? e.tamanho
                   : coluna == 3 ? TaxaDeCompressao(e.tamanhoComprimido, e.tamanho)
                                 : e.tamanhoComprimido;
    }
    const bool direcao = pOrdem.direcao;
    auto compara = [&](uint32_t ia, uint32_t ib) {
        const TChaveDaLinha& a = chaves[ia];
        const TChaveDaLinha& b = chaves[ib];
        int r;
        if (a.pasta && b.pasta) {
            r = -nomes.Compara(ia, ib);
        } else if (a.pasta != b.pasta) {
            r = a.pasta ? 1 : -1;  // a linha com colunas (arquivo) vem primeiro
        } else if (coluna == 0) {
            r = -nomes.Compara(ia, ib);
        } else if (coluna == 1) {
            r = -ComparaValor(a.data, b.data);
        } else {
            r = -ComparaValor(a.numero, b.numero);
        }
        if (!direcao) {
            r = -r;
        }
        return r < 0;
    };
    std::vector<uint32_t> ordem(pLinhas.size());
    for (uint32_t i = 0; i < ordem.size(); ++i) {
        ordem[i] = i;
    }
    // Os nomes costumam vir em ordem (como o sistema os listou no backup).
    if (std::is_sorted(ordem.begin(), ordem.end(), compara)) {
        return;
    }
    std::stable_sort(ordem.begin(), ordem.end(), compara);
    std::vector<TLinhaArvore> ordenadas;
    ordenadas.reserve(pLinhas.size());
    for (uint32_t i : ordem) {
        ordenadas.push_back(std::move(pLinhas[i]));
    }
    pLinhas.swap(ordenadas);
}

void TModeloArvoreDeArquivos::ClicaColuna(int coluna) {
    if (coluna < 0 || coluna >= static_cast<int>(pColunas.size())) {
        return;
    }
    pOrdem.CliqueMantendoSentido(coluna);
    OrdenaLinhas();
}

std::optional<size_t> TModeloArvoreDeArquivos::DuploClique(size_t linha) {
    if (linha >= pLinhas.size() || pLinhas[linha].icone != TIconeItem::Pasta) {
        return std::nullopt;
    }
    const size_t no = pLinhas[linha].no;
    MostraPasta(no);
    return no;
}

bool TModeloArvoreDeArquivos::MarcadoPorAncestral(size_t no) const {
    for (auto p = pNos[no].pai; p; p = pNos[*p].pai) {
        if (pNos[*p].selecionado) {
            return true;
        }
    }
    return false;
}

TEstadoMarca TModeloArvoreDeArquivos::EstadoDoNo(size_t no) const {
    if (pNos[no].selecionado || MarcadoPorAncestral(no)) {
        return TEstadoMarca::Marcado;
    }
    return pNos[no].marcadosAbaixo > 0 ? TEstadoMarca::Parcial : TEstadoMarca::Desmarcado;
}

void TModeloArvoreDeArquivos::LimpaDescendentes(size_t no) {
    for (const auto* filhos : {&pNos[no].diretorios, &pNos[no].arquivos}) {
        for (size_t f : *filhos) {
            pNos[f].selecionado = false;
            LimpaDescendentes(f);
        }
    }
}

// Os filhos são criados depois dos pais: de trás para a frente, cada nó já tem a
// sua soma quando chega a vez do pai.
void TModeloArvoreDeArquivos::RecontaMarcas() {
    for (auto& n : pNos) {
        n.marcadosAbaixo = 0;
    }
    for (size_t i = pNos.size(); i-- > 1;) {
        if (pNos[i].pai) {
            pNos[*pNos[i].pai].marcadosAbaixo +=
                pNos[i].marcadosAbaixo + (pNos[i].selecionado ? 1 : 0);
        }
    }
    pContagem = 0;
    if (!pPreenchendoGrid) {
        const auto escolhidas = EntradasEscolhidas();
        pContagem = std::count(escolhidas.begin(), escolhidas.end(), true);
    }
}

void TModeloArvoreDeArquivos::MarcaLinha(size_t linha, bool marcado) {
    if (!pPermitirRestaurar || linha >= pLinhas.size()) {
        return;
    }
    const size_t no = pLinhas[linha].no;
    if (marcado) {
        if (EstadoDoNo(no) == TEstadoMarca::Marcado) {
            return;
        }
        LimpaDescendentes(no);  // a pasta marcada já vale por eles
        pNos[no].selecionado = true;
        pTodos = false;
    } else if (pNos[no].selecionado || pNos[no].marcadosAbaixo > 0) {
        pNos[no].selecionado = false;
        LimpaDescendentes(no);
    } else if (MarcadoPorAncestral(no)) {
        // Desce da pasta marcada até o item, trocando cada marca pelas dos irmãos.
        std::vector<size_t> caminho{no};
        while (!pNos[*pNos[caminho.back()].pai].selecionado) {
            caminho.push_back(*pNos[caminho.back()].pai);
        }
        caminho.push_back(*pNos[caminho.back()].pai);
        for (size_t k = caminho.size() - 1; k > 0; --k) {
            const size_t pasta = caminho[k];
            MontaFilhos(pasta);
            pNos[pasta].selecionado = false;
            for (const auto* filhos : {&pNos[pasta].diretorios, &pNos[pasta].arquivos}) {
                for (size_t f : *filhos) {
                    pNos[f].selecionado = f != caminho[k - 1];
                }
            }
        }
    } else {
        return;
    }
    RecontaMarcas();
    for (auto& l : pLinhas) {
        l.marca = EstadoDoNo(l.no);
    }
}

void TModeloArvoreDeArquivos::MarcaTodos(bool marcado) {
    pTodos = marcado && pPermitirRestaurar;
}

void TModeloArvoreDeArquivos::DefineSelecao(const std::vector<size_t>& nos) {
    if (!pPermitirRestaurar) {
        return;
    }
    for (auto& n : pNos) {
        n.selecionado = false;
    }
    for (const size_t no : nos) {
        pNos.at(no).selecionado = true;
    }
    pTodos = false;
    RecontaMarcas();
    for (auto& l : pLinhas) {
        l.marca = EstadoDoNo(l.no);
    }
}

int64_t TModeloArvoreDeArquivos::ContagemSelecionados() const {
    return pTodos ? static_cast<int64_t>(pEntradas.size()) : pContagem;
}

bool TModeloArvoreDeArquivos::RestaurarHabilitado() const {
    return pPermitirRestaurar && !pPreenchendoGrid && ContagemSelecionados() > 0;
}

WideString TModeloArvoreDeArquivos::Estatisticas() const {
    if (pPreenchendoGrid) {
        return {};
    }
    return u"Arquivos selecionados: " + texto::Decimal(ContagemSelecionados()) + u"/" +
           texto::Decimal(static_cast<uint64_t>(pEntradas.size()));
}

std::vector<size_t> TModeloArvoreDeArquivos::Localiza(const WideString& procurado) const {
    std::vector<size_t> r;
    if (procurado.empty()) {
        return r;
    }
    const WideString p = texto::Maiusculas(procurado);
    for (size_t i = 0; i < pEntradas.size(); ++i) {
        if (texto::Maiusculas(pEntradas[i].NomeCompleto()).find(p) != WideString::npos) {
            r.push_back(i);
        }
    }
    return r;
}

WideString TModeloArvoreDeArquivos::PerguntaDeLocalizar(const WideString& nome) {
    return nome + u". Deseja Continuar?";
}

// Uma marca por entrada: arquivo marcado, ou dentro de uma pasta marcada (montada
// ou não: a pasta vale pelo caminho).
std::vector<bool> TModeloArvoreDeArquivos::EntradasEscolhidas() const {
    std::vector<bool> r(pEntradas.size(), false);
    std::set<WideString, std::less<>> pastas;  // busca sem copiar o prefixo
    for (size_t n = 1; n < pNos.size(); ++n) {
        if (!pNos[n].selecionado) {
            continue;
        }
        if (pNos[n].arquivo) {
            r[*pNos[n].entrada] = true;
        } else {
            pastas.insert(texto::Maiusculas(CaminhoDoNo(n)) + u"\\");
        }
    }
    if (pastas.empty()) {
        return r;
    }
    for (size_t i = 0; i < pEntradas.size(); ++i) {
        if (pEntradas[i].ehPasta || r[i]) {
            continue;
        }
        const WideString& nome = pNomesMaiusculos[i];
        for (size_t b = nome.find(u'\\'); b != WideString::npos; b = nome.find(u'\\', b + 1)) {
            if (pastas.find(WideStringView(nome).substr(0, b + 1)) != pastas.end()) {
                r[i] = true;
                break;
            }
        }
    }
    return r;
}

TSelecaoDeArquivos TModeloArvoreDeArquivos::Resultado() const {
    TSelecaoDeArquivos s;
    const auto escolhidas = EntradasEscolhidas();
    for (size_t i = 0; i < pEntradas.size(); ++i) {
        if (pEntradas[i].ehPasta || (!pTodos && !escolhidas[i])) {
            continue;
        }
        s.entradas.push_back(i);
        s.nomes.push_back(pEntradas[i].NomeCompleto());
        AcumulaLimitado(s.tamanho, pEntradas[i].tamanho);
    }
    s.restaurarTodos = pTodos;
    if (pTodos && pOrigem == TOrigemDasEntradas::Zip) {
        s.tamanho = pFilesSize;
    }
    return s;
}

TListaDeIcones::TListaDeIcones(int iconesDaFonte, TBuscaIcone busca)
    : pIconesDaFonte(iconesDaFonte), pBusca(std::move(busca)) {}

WideString TListaDeIcones::Extensao(const WideString& fileName) {
    const WideString nome = NomeDoArquivo(fileName);
    const size_t ponto = nome.rfind(u'.');
    return ponto == WideString::npos ? WideString() : texto::Maiusculas(nome.substr(ponto));
}

WideString TListaDeIcones::NomeDeExemplo(const WideString& extensao) {
    return extensao.empty() ? WideString(u"foo.") : u"foo" + extensao;
}

int TListaDeIcones::ImageIndex(const WideString& fileName) {
    const WideString ext = Extensao(fileName);
    auto it = pLista.find(ext);
    if (it != pLista.end()) {
        return it->second;
    }
    const int indice = pBusca ? pBusca(NomeDeExemplo(ext)) : -1;
    pLista[ext] = indice;
    return indice;
}

void TListaDeIcones::Clear() {
    pLista.clear();
}
