// Unidade de fita virtual sobre imagens SIMH (ver FitaVirtual.h).
#include "platform/FitaVirtual.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <span>
#include <system_error>

#include "platform/Arquivos.h"
#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/ImagemSimh.h"
#include "platform/Ini.h"

namespace plataforma {

namespace {

using namespace simh;

// Capacidade nominal de uma fita virtual (para Capacity/Remaining).
constexpr int64_t kCapacidadeVirtual = int64_t{1} << 40;

enum class TipoDeObjeto : uint8_t { Dados, Ilegivel, Filemark, Setmark };

struct Objeto {
    uint64_t deslocamento = 0;  // da palavra de controle
    uint32_t comprimento = 0;   // bytes de dados (registros)
    TipoDeObjeto tipo = TipoDeObjeto::Dados;
};

void Bytes(uint32_t palavra, uint8_t (&b)[4]) {
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<uint8_t>(palavra >> (8 * i));
    }
}

}  // namespace

// Uma imagem aberta: cada registro lido de uma vez, com as palavras de controle,
// e um índice construído aos poucos, só até onde alguém já pediu, de tamanho fixo:
// pontos de partida espaçados e os últimos objetos lidos; o resto se relê da
// imagem a partir do ponto mais perto.
class ImagemDaFita {
  public:
    // 0, ou 1112 quando a imagem não existe (ou não é um arquivo comum legível).
    // Sem gravar, só para leitura.
    static uint32_t Abre(const std::string& caminho, bool grava,
                         std::unique_ptr<ImagemDaFita>& saida) {
        std::error_code ec;
        // O caminho nativo vem em UTF-8 nos dois sistemas (u8string: no Windows o
        // std::string seria lido na página de código do sistema).
        const std::u8string u8(caminho.begin(), caminho.end());
        if (!std::filesystem::is_regular_file(std::filesystem::path(u8), ec)) {
            return erro::kSemMidia;
        }
        auto imagem = std::unique_ptr<ImagemDaFita>(new ImagemDaFita());
        // Leituras posicionadas, sem buffer do sistema além da janela de um registro.
        const WideString nome = CaminhoDoPrograma(caminho);
        auto& arq = imagem->pArquivo;
        // O atributo somente leitura protege a fita mesmo de quem poderia gravar
        // assim mesmo (o superusuário sob o Wine, por exemplo).
        uint32_t atributos = 0;
        const bool protegida = !grava || (LeAtributos(nome, atributos) == erro::kSucesso &&
                                          (atributos & atributo::kSomenteLeitura) != 0);
        if (protegida ||
            Arquivo::Abre(nome, Acesso::LeituraEscrita, Compartilhamento::LeituraEscrita,
                          Criacao::SoExistente, arq) != erro::kSucesso) {
            imagem->pSomenteLeitura = true;
            Arquivo::Abre(nome, Acesso::Leitura, Compartilhamento::LeituraEscrita,
                          Criacao::SoExistente, arq);
        }
        uint64_t tamanho = 0;
        if (!arq.Aberto() || arq.Tamanho(tamanho) != erro::kSucesso) {
            return erro::kSemMidia;
        }
        imagem->pTamanho = tamanho;
        saida = std::move(imagem);
        return erro::kSucesso;
    }

    // Só se grava num arquivo aberto para gravar que seja imagem de fita (examinado
    // por inteiro na primeira vez): um arquivo qualquer posto no magazine nunca é
    // tocado. Depois das gravações da própria unidade ele continua imagem.
    bool PodeGravar() {
        if (!pSomenteLeitura && !pExaminada) {
            pExaminada = true;
            pSomenteLeitura = ExaminaImagemDeFita(pArquivo, pTamanho) == ClasseDaImagem::NaoEImagem;
        }
        return !pSomenteLeitura;
    }

    // O objeto no endereço p; vazio no fim dos dados. Do trecho, ou lido a partir
    // do cursor ou do ponto de partida mais perto antes de p.
    std::optional<Objeto> Em(uint64_t p) {
        for (;;) {
            const uint64_t fim = pBase + pTrecho.size();
            if (p >= pBase && p < fim) {
                return pTrecho[p - pBase];
            }
            const uint64_t k = p / pPasso;
            if (k < pPontos.size() && (p < pBase || k * pPasso > fim)) {
                Reposiciona(k);
            } else if (!Avanca()) {
                return std::nullopt;
            }
        }
    }

    // Endereço do fim dos dados (número de objetos).
    uint64_t Total() {
        while (!pCompleto && Em(pConhecidos)) {
        }
        return pConhecidos;
    }

    // Deslocamento onde começa o objeto p (p <= Total()).
    uint64_t InicioDe(uint64_t p) {
        if (auto objeto = Em(p)) {
            return objeto->deslocamento;
        }
        return pFimDosDados;
    }

    // Antes de ler o registro p ainda não indexado (o próximo da indexação): uma só
    // leitura serve à indexação (palavras final e inicial do seguinte) e aos dados.
    // Com destino (capacidade bytes; fixo: o tamanho de bloco da mídia, 0 variável),
    // um registro de dados que cabe nele vai direto para lá, sem passar pela
    // janela; senão a janela começa no registro. false: a leitura da imagem falhou.
    bool Adianta(uint64_t p, void* destino = nullptr, uint32_t capacidade = 0, uint32_t fixo = 0) {
        pEntregue = {};
        uint32_t w = 0;
        if (p != pBase + pTrecho.size() || (pCompleto && p >= pConhecidos) ||
            !LePalavra(pCursor, w)) {
            return true;  // já indexado, ou o fim: a indexação diz o que houver
        }
        // A palavra inicial, os dados, a final e a inicial do seguinte.
        const uint32_t n = w & kMascaraComprimento;
        const uint64_t registro = 4 + uint64_t{n} + (n & 1) + 8;
        if ((w & kMascaraClasse) != 0 || n == 0 || NaJanela(pCursor, registro)) {
            return true;
        }
        if (destino != nullptr && n <= capacidade && (fixo == 0 || fixo == n)) {
            pPalavraSeguinte.emplace(pCursor, w);  // a indexação não a lê de novo
            return LeDireto(pCursor + 4, n, destino);
        }
        return EncheJanela(pCursor, registro);
    }

    // Os dados do registro: nenhuma chamada ao sistema quando Adianta já os pôs no
    // destino ou na janela, senão uma, direto para o destino.
    bool LeDados(const Objeto& objeto, void* destino) {
        const uint64_t inicio = objeto.deslocamento + 4;
        const uint64_t n = objeto.comprimento;
        if (pEntregue.destino == destino && pEntregue.deslocamento == inicio && pEntregue.n == n &&
            destino != nullptr) {
            pEntregue = {};
            return true;
        }
        // Da janela, ou (um registro já indexado) direto da imagem para o destino. false:
        // erro de leitura, ou a imagem encolheu por baixo da unidade.
        return LeEm(inicio, destino, n);
    }

    // Descarta tudo do objeto p em diante.
    uint32_t Trunca(uint64_t p) {
        const uint64_t corte = InicioDe(p);
        pPalavraSeguinte.reset();
        // Pelo próprio arquivo aberto: nenhuma segunda abertura (que o
        // compartilhamento do Windows poderia recusar).
        if (pArquivo.Posiciona(static_cast<int64_t>(corte), Origem::Inicio) != 0 ||
            pArquivo.TruncaAqui() != 0) {
            return erro::kFalhaDeGravacao;
        }
        pTamanho = corte;
        EsvaziaJanela();
        // O que vem antes de p continua sabido; o objeto p começaria no corte.
        pConhecidos = std::min(p, pConhecidos);
        pPontos.resize(std::min<uint64_t>(pPontos.size(), pConhecidos / pPasso + 1));
        pBase = pConhecidos;
        pTrecho.clear();
        pCursor = corte;
        pCompleto = false;
        return erro::kSucesso;
    }

    // Acrescenta bytes no fim do arquivo; o índice os encontra quando precisar.
    uint32_t Acrescenta(std::span<const uint8_t> bytes) {
        uint32_t gravados = 0;
        if (pArquivo.Posiciona(static_cast<int64_t>(pTamanho), Origem::Inicio) != 0 ||
            pArquivo.Grava(bytes.data(), static_cast<uint32_t>(bytes.size()), gravados) != 0 ||
            gravados != bytes.size()) {
            return erro::kFalhaDeGravacao;
        }
        pTamanho += bytes.size();
        EsvaziaJanela();
        pCompleto = false;
        return erro::kSucesso;
    }

  private:
    // A janela de leitura: um registro inteiro (palavra inicial, dados, palavra
    // final e a inicial do seguinte) numa só leitura posicionada. Só o registro
    // pedido: uma leitura adiantada além dele mudaria qual leitura da imagem falha
    // num erro (um erro no meio dos dados tem de aparecer como erro de leitura
    // daquele bloco). A memória é a do maior registro lido.
    ImagemDaFita() = default;

    bool NaJanela(uint64_t deslocamento, uint64_t n) const {
        return deslocamento >= pInicioDaJanela && n <= pNaJanela &&
               deslocamento - pInicioDaJanela <= pNaJanela - n;
    }

    bool EncheJanela(uint64_t deslocamento, uint64_t n) {
        EsvaziaJanela();
        if (deslocamento >= pTamanho) {
            return false;
        }
        n = std::min(n, pTamanho - deslocamento);
        if (pJanela.size() < n) {
            pJanela.resize(n);  // só cresce: zerar a cada leitura custaria outra cópia
        }
        uint32_t lidos = 0;
        if (pArquivo.LeEm(deslocamento, pJanela.data(), static_cast<uint32_t>(n), lidos) != 0) {
            return false;
        }
        pInicioDaJanela = deslocamento;
        pNaJanela = lidos;
        return true;
    }

    void EsvaziaJanela() { pNaJanela = 0; }

    // Os n bytes de dados em inicio direto no destino e, na mesma leitura, o que vem
    // depois deles (enchimento, palavra final e a inicial do seguinte) na janela:
    // a mesma faixa da imagem que EncheJanela leria.
    bool LeDireto(uint64_t inicio, uint32_t n, void* destino) {
        EsvaziaJanela();
        if (inicio >= pTamanho) {
            return false;
        }
        const uint64_t cabe = pTamanho - inicio;
        const uint32_t dados = static_cast<uint32_t>(std::min<uint64_t>(n, cabe));
        const uint32_t depois =
            static_cast<uint32_t>(std::min<uint64_t>((n & 1) + 8, cabe - dados));
        if (pJanela.size() < 9) {
            pJanela.resize(9);
        }
        uint32_t lidos = 0;
        if (pArquivo.LeEm(inicio, destino, dados, pJanela.data(), depois, lidos) != 0) {
            return false;
        }
        if (lidos > dados) {
            pInicioDaJanela = inicio + dados;
            pNaJanela = lidos - dados;
        }
        if (dados == n && lidos >= n) {
            pEntregue = {destino, inicio, n};  // senão a imagem acaba nos dados
        }
        return true;
    }

    bool LeEm(uint64_t deslocamento, void* destino, uint64_t n) {
        if (deslocamento > pTamanho || n > pTamanho - deslocamento || n > UINT32_MAX) {
            return false;
        }
        if (n > 0 && NaJanela(deslocamento, n)) {
            std::memcpy(destino, pJanela.data() + (deslocamento - pInicioDaJanela), n);
            return true;
        }
        uint32_t lidos = 0;
        return pArquivo.LeEm(deslocamento, destino, static_cast<uint32_t>(n), lidos) == 0 &&
               lidos == n;
    }

    // A palavra de controle em o: a que veio com a leitura do final do registro
    // anterior, ou lida agora.
    bool LePalavra(uint64_t o, uint32_t& w) {
        if (pPalavraSeguinte && pPalavraSeguinte->first == o) {
            w = pPalavraSeguinte->second;
            return true;
        }
        uint8_t b[4];
        if (!LeEm(o, b, 4)) {
            return false;
        }
        w = Palavra(b);
        return true;
    }

    // A palavra final do registro em o e, na mesma leitura, a de controle seguinte
    // (quando o arquivo a tem): uma chamada ao sistema por registro indexado.
    bool LeFinal(uint64_t o, uint32_t& final) {
        uint8_t b[8];
        const uint64_t n = o <= pTamanho ? std::min<uint64_t>(8, pTamanho - o) : 0;
        if (n < 4 || !LeEm(o, b, n)) {
            return false;
        }
        final = Palavra(b);
        pPalavraSeguinte.reset();
        if (n == 8) {
            pPalavraSeguinte.emplace(o + 4, Palavra(b + 4));
        }
        return true;
    }

    void FimEm(uint64_t deslocamento) {
        pCompleto = true;
        pFimDosDados = deslocamento;
    }

    // O objeto endereçável que começa em o ou depois das lacunas que houver ali, e
    // onde começa o seguinte; false no fim dos dados (fim: onde ele está).
    bool Decodifica(uint64_t o, Objeto& objeto, uint64_t& depois, uint64_t& fim) {
        for (;;) {
            fim = o;
            uint32_t w = 0;
            if (!LePalavra(o, w)) {
                return false;  // fim do arquivo (ou sobra de menos de 4 bytes)
            }
            if (w == kPalavraLacuna) {
                o += 4;
                continue;
            }
            if (w == kPalavraFilemark || w == kPalavraSetmark) {
                objeto = {o, 0,
                          w == kPalavraFilemark ? TipoDeObjeto::Filemark : TipoDeObjeto::Setmark};
                depois = o + 4;
                return true;
            }
            const uint32_t classe = w & kMascaraClasse;
            const uint32_t n = w & kMascaraComprimento;
            if ((classe != 0 && classe != kClasseIlegivel) || n == 0) {
                return false;  // fim da mídia, ou palavra desconhecida: nada mais se lê
            }
            const uint64_t dados = uint64_t{n} + (n & 1);
            uint32_t final = 0;
            if (!LeFinal(o + 4 + dados, final)) {
                return false;  // registro truncado: o comprimento passa do fim do arquivo
            }
            const bool legivel = classe == 0 && final == w;
            objeto = {o, n, legivel ? TipoDeObjeto::Dados : TipoDeObjeto::Ilegivel};
            depois = o + 4 + dados + 4;
            return true;
        }
    }

    // Lê o objeto do cursor para o trecho (que recomeça nele quando está cheio);
    // além do que já se sabia, marca o ponto de partida que couber. false no fim
    // dos dados.
    bool Avanca() {
        const uint64_t endereco = pBase + pTrecho.size();
        if (pCompleto && endereco >= pConhecidos) {
            return false;
        }
        Objeto objeto;
        uint64_t depois = 0;
        uint64_t fim = 0;
        if (!Decodifica(pCursor, objeto, depois, fim)) {
            if (endereco >= pConhecidos) {
                FimEm(fim);
            }
            return false;  // senão a imagem mudou por baixo da unidade
        }
        if (pTrecho.size() >= pPasso) {
            pBase = endereco;
            pTrecho.clear();
        }
        pTrecho.push_back(objeto);
        pCursor = depois;
        if (endereco + 1 > pConhecidos) {
            pConhecidos = endereco + 1;
            MarcaPonto(pConhecidos, depois);
        }
        return true;
    }

    // Um ponto de partida a cada pPasso endereços; a tabela cheia fica com metade
    // dos pontos e o passo dobra: a memória não cresce com a imagem.
    void MarcaPonto(uint64_t endereco, uint64_t deslocamento) {
        if (endereco % pPasso != 0 || endereco / pPasso != pPontos.size()) {
            return;
        }
        if (pPontos.size() == kMaximoDePontos) {
            for (size_t i = 0; 2 * i < pPontos.size(); ++i) {
                pPontos[i] = pPontos[2 * i];
            }
            pPontos.resize((pPontos.size() + 1) / 2);
            pPasso *= 2;
            if (endereco % pPasso != 0) {
                return;
            }
        }
        pPontos.push_back(deslocamento);
    }

    // O cursor no ponto de partida k, com o trecho vazio a partir dele.
    void Reposiciona(uint64_t k) {
        pBase = k * pPasso;
        pTrecho.clear();
        pCursor = pPontos[k];
    }

    Arquivo pArquivo;
    // (deslocamento, palavra) lida adiante junto com um final de registro.
    std::optional<std::pair<uint64_t, uint32_t>> pPalavraSeguinte;
    bool pSomenteLeitura = false;
    bool pExaminada = false;
    uint64_t pTamanho = 0;
    // O índice: pontos de partida (o deslocamento onde começa a busca do endereço
    // k * pPasso), no máximo kMaximoDePontos; o trecho, os objetos lidos por último
    // (de pBase em diante, no máximo pPasso), e o cursor, onde começa o seguinte a
    // eles. pConhecidos: quantos endereços já se leram.
    static constexpr size_t kMaximoDePontos = 4096;
    std::vector<uint64_t> pPontos{0};
    uint64_t pPasso = 64;
    std::vector<Objeto> pTrecho;
    uint64_t pBase = 0;
    uint64_t pCursor = 0;
    uint64_t pConhecidos = 0;
    bool pCompleto = false;
    uint64_t pFimDosDados = 0;  // deslocamento do fim dos dados, quando pCompleto
    std::vector<uint8_t> pJanela;
    uint64_t pInicioDaJanela = 0;
    uint64_t pNaJanela = 0;  // bytes válidos da janela
    // Os dados do registro que Adianta já pôs no destino de quem lê.
    struct Entregue {
        const void* destino = nullptr;
        uint64_t deslocamento = 0;
        uint64_t n = 0;
    } pEntregue;
};

FitaVirtual::FitaVirtual(ConfiguracaoFitaVirtual configuracao) : pCfg(std::move(configuracao)) {}

FitaVirtual::~FitaVirtual() = default;

void FitaVirtual::Solta() {
    pImagem.reset();
}

// Abre a imagem carregada quando preciso; 1112 sem mídia (só para quem precisa
// dela); 1110 uma vez depois de uma troca.
uint32_t FitaVirtual::Entrada(bool precisaDaMidia) {
    if (!pImagem && pCarregada < pCfg.imagens.size() &&
        ImagemDaFita::Abre(pCfg.imagens[pCarregada], pCfg.grava, pImagem) == erro::kSucesso &&
        pPosicao > 0 && !pImagem->Em(pPosicao - 1)) {
        pPosicao = pImagem->Total();  // a imagem encolheu enquanto estava solta
    }
    if (!pImagem) {
        return precisaDaMidia ? erro::kSemMidia : erro::kSucesso;
    }
    if (pMidiaTrocada) {
        pMidiaTrocada = false;
        return erro::kMidiaTrocada;
    }
    return erro::kSucesso;
}

uint32_t FitaVirtual::TamanhoDoBlocoDaMidia() const {
    return pCfg.mudaTamanhoBloco ? pTamanhoBloco : pCfg.tamanhoBlocoPadrao;
}

uint32_t FitaVirtual::LeParametrosDoDrive(ParametrosDoDrive& saida) {
    if (uint32_t r = Entrada(false)) {
        return r;
    }
    ParametrosDoDrive p;
    p.ReportSetmarks = pCfg.setmarks;
    p.DefaultBlockSize = pCfg.tamanhoBlocoPadrao;
    p.MaximumBlockSize = kMaiorBlocoVirtual;
    p.MinimumBlockSize = 1;
    p.FeaturesLow = recursoBaixo::kBlocoFixo | recursoBaixo::kBlocoVariavel |
                    recursoBaixo::kLeBlocoLogico | (pCfg.ejeta ? recursoBaixo::kEjeta : 0);
    uint32_t alto = recursoAlto::kBlocoLogico | recursoAlto::kFilemarks |
                    recursoAlto::kGravaFilemarks | recursoAlto::kFimDosDados;
    if (pCfg.setmarks) {
        alto |= recursoAlto::kSetmarks | recursoAlto::kGravaSetmarks;
    }
    if (pCfg.mudaTamanhoBloco) {
        alto |= recursoAlto::kDefineTamanhoBloco;
    }
    p.FeaturesHigh = alto & ~recursoAlto::kMarcador;
    saida = p;
    return erro::kSucesso;
}

uint32_t FitaVirtual::LeParametrosDaMidia(ParametrosDaMidia& saida) {
    if (uint32_t r = Entrada(true)) {
        return r;
    }
    const auto usado = static_cast<int64_t>(pImagem->InicioDe(pPosicao));
    saida.Capacity = kCapacidadeVirtual;
    saida.Remaining = std::max<int64_t>(0, kCapacidadeVirtual - usado);
    saida.BlockSize = TamanhoDoBlocoDaMidia();
    saida.PartitionCount = 1;
    saida.WriteProtected = !pImagem->PodeGravar();
    return erro::kSucesso;
}

uint32_t FitaVirtual::DefineTamanhoDoBloco(uint32_t tamanho) {
    if (uint32_t r = Entrada(true)) {
        return r;
    }
    if (!pCfg.mudaTamanhoBloco) {
        return erro::kFuncaoInvalida;
    }
    if (tamanho > kMaiorBlocoVirtual) {
        return erro::kParametroInvalido;
    }
    pTamanhoBloco = tamanho;
    return erro::kSucesso;
}

uint32_t FitaVirtual::DefineParametrosDoDrive(const DefinicaoDoDrive&) {
    // Nada a ajustar: sem ECC, compressão, preenchimento ou zona de aviso.
    return Entrada(false);
}

uint32_t FitaVirtual::Prepara(Preparo operacao, bool) {
    switch (operacao) {
        case Preparo::Carrega:  // a fita já está carregada: só volta ao início
            pPosicao = 0;
            return erro::kSucesso;
        case Preparo::Descarrega:
            pImagem.reset();
            if (!pCfg.imagens.empty()) {
                pCarregada = (pCarregada + 1) % pCfg.imagens.size();
            }
            pPosicao = 0;
            pMidiaTrocada = true;
            return erro::kSucesso;
        case Preparo::Tensiona:
        case Preparo::Trava:
        case Preparo::Destrava:
        case Preparo::Formata: {
            if (uint32_t r = Entrada(true)) {
                return r;
            }
            if (operacao == Preparo::Formata) {
                return erro::kFuncaoInvalida;
            }
            if (operacao == Preparo::Tensiona) {
                pPosicao = 0;
            }
            return erro::kSucesso;
        }
    }
    return erro::kParametroInvalido;
}

uint32_t FitaVirtual::Localiza(uint64_t endereco) {
    if (pImagem->Em(endereco) || endereco == pImagem->Total()) {
        pPosicao = endereco;
        return erro::kSucesso;
    }
    pPosicao = pImagem->Total();
    return erro::kSemDados;
}

// Espaça marcas de um tipo; passa por registros e pelas marcas do outro tipo.
// Sequenciais: só conta uma série de marcas seguidas.
uint32_t FitaVirtual::EspacaMarcas(int tipo, int32_t contagem, bool sequenciais) {
    const auto alvo = static_cast<TipoDeObjeto>(tipo);
    const uint64_t n = contagem < 0 ? -static_cast<int64_t>(contagem) : contagem;
    uint64_t p = pPosicao;
    uint64_t serie = 0;
    if (contagem > 0) {
        while (auto objeto = pImagem->Em(p)) {
            ++p;
            if (objeto->tipo == alvo) {
                if (++serie == n) {
                    pPosicao = p;  // logo depois da última marca
                    return erro::kSucesso;
                }
            } else if (sequenciais) {
                serie = 0;
            }
        }
        pPosicao = p;
        return erro::kSemDados;
    }
    while (contagem < 0 && p > 0) {
        --p;
        const auto objeto = pImagem->Em(p);
        if (objeto && objeto->tipo == alvo) {
            if (++serie == n) {
                pPosicao = p;  // do lado do início da marca
                return erro::kSucesso;
            }
        } else if (sequenciais) {
            serie = 0;
        }
    }
    pPosicao = p;
    return contagem == 0 ? erro::kSucesso : erro::kInicioDaMidia;
}

// Espaça registros; uma marca encontrada interrompe (1101/1103), como num drive.
uint32_t FitaVirtual::EspacaBlocos(int32_t contagem) {
    auto interrompe = [](TipoDeObjeto tipo) {
        return tipo == TipoDeObjeto::Filemark  ? erro::kMarcaDeArquivo
               : tipo == TipoDeObjeto::Setmark ? erro::kSetmark
                                               : erro::kSucesso;
    };
    for (int64_t i = 0; i < contagem; ++i) {
        auto objeto = pImagem->Em(pPosicao);
        if (!objeto) {
            return erro::kSemDados;
        }
        ++pPosicao;
        if (uint32_t r = interrompe(objeto->tipo)) {
            return r;
        }
    }
    for (int64_t i = 0; i > contagem; --i) {
        if (pPosicao == 0) {
            return erro::kInicioDaMidia;
        }
        --pPosicao;
        const auto objeto = pImagem->Em(pPosicao);
        if (uint32_t r = objeto ? interrompe(objeto->tipo) : erro::kSucesso) {
            return r;
        }
    }
    return erro::kSucesso;
}

uint32_t FitaVirtual::DefinePosicao(MetodoDePosicao metodo, uint32_t, uint32_t baixo, uint32_t alto,
                                    bool) {
    if (uint32_t r = Entrada(true)) {
        return r;
    }
    const auto contagem = static_cast<int32_t>(baixo);
    switch (metodo) {
        case MetodoDePosicao::Rebobina:
            pPosicao = 0;
            return erro::kSucesso;
        case MetodoDePosicao::BlocoAbsoluto:
        case MetodoDePosicao::BlocoLogico:
        case MetodoDePosicao::BlocoPseudoLogico:
            return Localiza(JuntaPosicao(baixo, alto));
        case MetodoDePosicao::FimDosDados:
            pPosicao = pImagem->Total();
            return erro::kSucesso;
        case MetodoDePosicao::BlocosRelativos:
            return EspacaBlocos(contagem);
        case MetodoDePosicao::Filemarks:
        case MetodoDePosicao::FilemarksSequenciais:
            return EspacaMarcas(static_cast<int>(TipoDeObjeto::Filemark), contagem,
                                metodo == MetodoDePosicao::FilemarksSequenciais);
        case MetodoDePosicao::Setmarks:
        case MetodoDePosicao::SetmarksSequenciais:
            if (!pCfg.setmarks) {
                return erro::kFuncaoInvalida;
            }
            return EspacaMarcas(static_cast<int>(TipoDeObjeto::Setmark), contagem,
                                metodo == MetodoDePosicao::SetmarksSequenciais);
    }
    return erro::kParametroInvalido;
}

uint32_t FitaVirtual::LePosicao(TipoDePosicao tipo, uint32_t& particao, uint32_t& baixo,
                                uint32_t& alto) {
    if (uint32_t r = Entrada(true)) {
        return r;
    }
    if (static_cast<uint32_t>(tipo) > static_cast<uint32_t>(TipoDePosicao::PseudoLogica)) {
        return erro::kParametroInvalido;
    }
    particao = 0;
    DividePosicao(pPosicao, baixo, alto);
    return erro::kSucesso;
}

uint32_t FitaVirtual::LeBloco(void* destino, uint32_t n, uint32_t& lidos) {
    lidos = 0;
    if (uint32_t r = Entrada(true)) {
        return r;
    }
    const uint32_t fixo = TamanhoDoBlocoDaMidia();
    if (!pImagem->Adianta(pPosicao, destino, n, fixo)) {
        return erro::kErroDeCRC;  // como os dados que não se deixam ler; a posição fica
    }
    auto objeto = pImagem->Em(pPosicao);
    if (!objeto) {
        return erro::kSemDados;  // a posição não muda
    }
    ++pPosicao;
    switch (objeto->tipo) {
        case TipoDeObjeto::Filemark:
            return erro::kMarcaDeArquivo;
        case TipoDeObjeto::Setmark:
            return erro::kSetmark;
        case TipoDeObjeto::Ilegivel:
            return erro::kErroDeCRC;
        case TipoDeObjeto::Dados:
            break;
    }
    if (n < objeto->comprimento || (fixo != 0 && fixo != objeto->comprimento)) {
        return erro::kTamanhoDeBlocoInvalido;
    }
    if (!pImagem->LeDados(*objeto, destino)) {
        return erro::kErroDeCRC;  // o arquivo mudou por baixo da unidade
    }
    lidos = objeto->comprimento;
    return erro::kSucesso;
}

// Trunca na posição e acrescenta 'vezes' objetos iguais (palavra [+ dados]).
uint32_t FitaVirtual::AcrescentaAqui(uint32_t palavra, const void* dados, uint32_t n,
                                     uint32_t vezes) {
    if (!pImagem->PodeGravar()) {
        return erro::kProtegidoContraGravacao;
    }
    if (uint32_t r = pImagem->Trunca(pPosicao)) {
        return r;
    }
    uint8_t cabeca[4];
    Bytes(palavra, cabeca);
    if (dados != nullptr) {
        const uint8_t zero[1] = {0};
        const auto corpo = std::span(static_cast<const uint8_t*>(dados), n);
        for (auto parte :
             {std::span<const uint8_t>(cabeca), corpo, std::span<const uint8_t>(zero, n & 1),
              std::span<const uint8_t>(cabeca)}) {
            if (uint32_t r = pImagem->Acrescenta(parte)) {
                return r;
            }
        }
        ++pPosicao;
        return erro::kSucesso;
    }
    // Marcas: em lotes, para não alocar contagens enormes de uma vez.
    std::vector<uint8_t> lote;
    while (vezes > 0) {
        const uint32_t agora = std::min<uint32_t>(vezes, 4096);
        lote.clear();
        for (uint32_t i = 0; i < agora; ++i) {
            lote.insert(lote.end(), cabeca, cabeca + 4);
        }
        if (uint32_t r = pImagem->Acrescenta(lote)) {
            return r;
        }
        pPosicao += agora;
        vezes -= agora;
    }
    return erro::kSucesso;
}

uint32_t FitaVirtual::GravaBloco(const void* origem, uint32_t n, uint32_t& gravados) {
    gravados = 0;
    if (uint32_t r = Entrada(true)) {
        return r;
    }
    const uint32_t fixo = TamanhoDoBlocoDaMidia();
    if (n == 0 || n > kMaiorBlocoVirtual || (fixo != 0 && n != fixo)) {
        return erro::kParametroInvalido;
    }
    if (uint32_t r = AcrescentaAqui(n, origem, n, 1)) {
        return r;
    }
    gravados = n;
    return erro::kSucesso;
}

uint32_t FitaVirtual::GravaMarcas(TipoDeMarca tipo, uint32_t quantidade, bool) {
    if (uint32_t r = Entrada(true)) {
        return r;
    }
    if (static_cast<uint32_t>(tipo) > static_cast<uint32_t>(TipoDeMarca::FilemarksLongos)) {
        return erro::kParametroInvalido;
    }
    if (tipo == TipoDeMarca::Setmarks && !pCfg.setmarks) {
        return erro::kFuncaoInvalida;
    }
    if (quantidade == 0) {
        return erro::kSucesso;  // só esvazia o buffer do drive
    }
    const uint32_t palavra = tipo == TipoDeMarca::Setmarks ? kPalavraSetmark : kPalavraFilemark;
    return AcrescentaAqui(palavra, nullptr, 0, quantidade);
}

uint32_t FitaVirtual::Apaga(TipoDeApagamento tipo, bool) {
    if (uint32_t r = Entrada(true)) {
        return r;
    }
    if (static_cast<uint32_t>(tipo) > static_cast<uint32_t>(TipoDeApagamento::Longo)) {
        return erro::kParametroInvalido;
    }
    if (!pImagem->PodeGravar()) {
        return erro::kProtegidoContraGravacao;
    }
    return pImagem->Trunca(pPosicao);
}

uint32_t FitaVirtual::Estado() {
    return Entrada(true);
}

namespace {

WideStringView SemBrancos(WideStringView s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

ConfiguracaoFitaVirtual LeConfiguracaoFitaVirtual(const ParesDaSecao& secao) {
    ConfiguracaoFitaVirtual cfg;
    auto valor = [&](const char16_t* chave) -> std::optional<WideString> {
        for (const auto& [k, v] : secao) {  // a primeira ocorrência vale
            if (texto::IguaisSemCaixa(SemBrancos(k), chave)) {
                return v;
            }
        }
        return std::nullopt;
    };
    auto booleano = [&](const char16_t* chave, bool padrao) {
        auto v = valor(chave);
        return v && !SemBrancos(*v).empty() ? InteiroDoPerfil(*v) != 0 : padrao;
    };
    if (auto imagens = valor(u"Imagens")) {
        WideStringView resto = *imagens;
        while (!resto.empty()) {
            const size_t fim = std::min(resto.find(u';'), resto.size());
            const WideStringView item = SemBrancos(resto.substr(0, fim));
            if (!item.empty()) {
                cfg.imagens.push_back(texto::ParaUtf8(item));
            }
            resto.remove_prefix(std::min(fim + 1, resto.size()));
        }
    }
    if (auto id = valor(u"Identificador"); id && !SemBrancos(*id).empty()) {
        cfg.identificador = WideString(SemBrancos(*id));
    }
    cfg.setmarks = booleano(u"Setmarks", cfg.setmarks);
    cfg.mudaTamanhoBloco = booleano(u"MudaTamanhoBloco", cfg.mudaTamanhoBloco);
    cfg.ejeta = booleano(u"Ejeta", cfg.ejeta);
    cfg.grava = booleano(u"Grava", cfg.grava);
    if (auto t = valor(u"TamanhoBlocoPadrao"); t && !SemBrancos(*t).empty()) {
        const int64_t n = static_cast<uint32_t>(InteiroDoPerfil(*t));
        if (n >= 1 && n <= kMaiorBlocoVirtual) {
            cfg.tamanhoBlocoPadrao = static_cast<uint32_t>(n);
        }
    }
    return cfg;
}

}  // namespace plataforma
