#include "gera/ZipEscritor.h"

#include <algorithm>

#include "foundation/Erros.h"
#include "gera/ZipBytes.h"
#include "gera/ZipCifra.h"
#include "gera/ZipMembro.h"
#include "gera/ZipNome.h"
#include "gera/ZipRegistros.h"

namespace gera {

namespace {

// Gerador pequeno e reproduzível dos bytes aleatórios dos cabeçalhos de cifra.
class Sorteio {
  public:
    explicit Sorteio(uint64_t semente) : estado(semente) {}
    uint8_t Byte() {
        estado = estado * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint8_t>(estado >> 33);
    }

  private:
    uint64_t estado;
};

// O que o diretório central precisa saber de cada membro gravado.
struct MembroGravado {
    CamposCentral central;
    SaidaZip::Posicao local;
};

uint16_t VersaoBase(bool pasta, uint16_t metodo, bool cifrada) {
    if (pasta || (metodo == 0 && !cifrada)) {
        return 10;
    }
    return 20;
}

MembroGravado GravaMembro(SaidaZip& saida, const EntradaZip& e, const OpcoesZip& opcoes,
                          const std::optional<std::string>& senha, Sorteio& sorteio,
                          MapaEntradaZip& mapa) {
    bool pasta = e.EhPasta();
    bool cifrada = senha && e.cifrar && !pasta;
    uint16_t metodo = pasta ? 0 : static_cast<uint16_t>(e.metodo);
    bool zip64 = opcoes.forcaZip64 || (!pasta && MembroPrecisaZip64(e.conteudo.tamanho));
    uint16_t base = VersaoBase(pasta, metodo, cifrada);

    CamposLocal local;
    local.versao = zip64 ? 45 : base;
    local.flags = cifrada ? kFlagsComCifra : kFlagsSemCifra;
    local.metodo = metodo;
    local.dataHoraDos = e.dataHoraDos;
    local.zip64 = zip64;
    local.nome = e.nomeBruto ? *e.nomeBruto : CodificaNomeZip(e.nome, opcoes.marcador.unicode);
    SaidaZip::Posicao pLocal = saida.EscreveRegistro(CabecalhoLocal(local));

    std::array<uint8_t, 12> cabecalho{};
    std::optional<CifraZip> cifra;
    if (cifrada) {
        for (size_t i = 0; i < 11; ++i) {
            cabecalho[i] = sorteio.Byte();
        }
        // Com o bit 3, o byte de conferência é o alto da hora DOS.
        cabecalho[11] = static_cast<uint8_t>((e.dataHoraDos & 0xFFFF) >> 8);
        cifra.emplace(*senha);
    }
    uint64_t inicioDados = saida.Atual().logica;
    ResultadoMembro r = GravaDadosMembro(e, saida, cifra ? &*cifra : nullptr, cabecalho);
    if (!zip64 && (r.compactado >= kSatura32 || r.original >= kSatura32)) {
        throw WideException(W("Membro passou de 4 GiB sem marca ZIP64."));
    }
    std::vector<uint8_t> descritor = DescritorDeDados(r.crc, r.compactado, r.original, zip64);
    SaidaZip::Posicao pDescritor = saida.EscreveRegistro(descritor);

    mapa.cabecalhoLocal = pLocal.logica;
    mapa.disco = pLocal.disco;
    mapa.deslocamentoNoDisco = pLocal.noDisco;
    mapa.dados = inicioDados;
    mapa.tamanhoCompactado = r.compactado;
    mapa.tamanhoOriginal = r.original;
    mapa.crc = r.crc;
    mapa.descritor = pDescritor.logica;
    mapa.tamanhoDescritor = static_cast<uint32_t>(descritor.size());
    mapa.zip64Local = zip64;
    mapa.cifrada = cifrada;

    MembroGravado m;
    m.local = pLocal;
    CamposCentral& c = m.central;
    c.flags = local.flags;
    c.metodo = metodo;
    c.dataHoraDos = e.dataHoraDos;
    c.crc = r.crc;
    c.compactado = r.compactado;
    c.original = r.original;
    c.deslocamento = pLocal.noDisco;
    c.disco = pLocal.disco;
    c.atributos = e.atributos ? *e.atributos : (pasta ? 0x10u : 0x20u);
    c.nome = local.nome;
    c.saturaTamanhos = zip64;
    c.saturaDeslocamento = opcoes.forcaZip64 || pLocal.noDisco >= kSatura32;
    c.saturaDisco = pLocal.disco >= kSatura16;
    c.ntfs = e.ntfs;
    c.comentario = e.comentario;
    c.comBlocoSeguranca = opcoes.marcador.presente && opcoes.marcador.backupACL;
    c.seguranca = e.seguranca;
    c.versao = (zip64 || TamanhoExtraZip64(c) > 0) ? 45 : base;
    return m;
}

}  // namespace

bool MembroPrecisaZip64(uint64_t n) {
    // Pior caso do deflate (blocos armazenados) mais o cabeçalho de cifra.
    uint64_t pior = n + (n >> 12) + (n >> 14) + (n >> 25) + 13 + kTamanhoCabecalhoCifra;
    return pior >= kSatura32;
}

MapaZip EscreveZip(SaidaZip& saida, const std::vector<EntradaZip>& entradas,
                   const OpcoesZip& opcoes) {
    std::optional<std::string> senha;
    if (opcoes.senha) {
        senha = texto::ParaAnsi(*opcoes.senha);
    }
    Sorteio sorteio(opcoes.sementeCifra);
    MapaZip mapa;
    mapa.entradas.resize(entradas.size());

    std::vector<MembroGravado> membros;
    membros.reserve(entradas.size());
    for (size_t i = 0; i < entradas.size(); ++i) {
        membros.push_back(
            GravaMembro(saida, entradas[i], opcoes, senha, sorteio, mapa.entradas[i]));
    }

    CamposFim fim;
    fim.totalEntradas = entradas.size();
    std::vector<uint32_t> discoDaEntrada;
    mapa.diretorio = saida.Atual().logica;
    for (size_t i = 0; i < membros.size(); ++i) {
        std::vector<uint8_t> bytes = EntradaCentral(membros[i].central);
        SaidaZip::Posicao p = saida.EscreveRegistro(bytes);
        if (i == 0) {
            mapa.diretorio = p.logica;
            fim.discoDoDiretorio = p.disco;
            fim.inicioDiretorio = p.noDisco;
        }
        discoDaEntrada.push_back(p.disco);
        mapa.entradas[i].entradaCentral = p.logica;
        mapa.entradas[i].tamanhoEntradaCentral = static_cast<uint32_t>(bytes.size());
        fim.tamanhoDiretorio += bytes.size();
    }
    mapa.tamanhoDiretorio = fim.tamanhoDiretorio;

    // Registros de fim: juntos, no último disco.
    bool zip64 = opcoes.forcaZip64 || PrecisaZip64(fim);
    size_t tamanhoFim = (zip64 ? 56 + 20 : 0) + 22 + (opcoes.marcador.presente ? 6 : 0);
    SaidaZip::Posicao p = saida.Reserva(tamanhoFim);
    if (p.disco >= kSatura16) {
        throw WideException(W("Discos demais para um arquivo ZIP."));
    }
    fim.disco = p.disco;
    fim.entradasNoDisco =
        static_cast<uint64_t>(std::count(discoDaEntrada.begin(), discoDaEntrada.end(), p.disco));
    if (membros.empty()) {
        fim.discoDoDiretorio = p.disco;
        fim.inicioDiretorio = p.noDisco;
    }
    if (zip64) {
        mapa.fim64 = saida.EscreveRegistro(Fim64(fim)).logica;
        mapa.localizador64 =
            saida.EscreveRegistro(Localizador64(p.disco, p.noDisco, p.disco + 1)).logica;
    }
    mapa.fim = saida.EscreveRegistro(Fim(fim, opcoes.forcaZip64, opcoes.marcador)).logica;
    mapa.tamanhoTotal = saida.Atual().logica;
    saida.Termina();
    mapa.inicioDosDiscos = saida.InicioDosDiscos();
    return mapa;
}

}  // namespace gera
