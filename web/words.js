// The page's words in the user's language, Portuguese or English, chosen from the
// browser's languages (navigator.languages, the first of the two it names; Portuguese,
// the program's own, when it names neither). Every text the page writes is in the table
// below; the program's own texts (its notices) come from the catalogues of po/
// (catalogue.js, made by the build), which the program asks for through its host.
'use strict';
globalThis.fractaisWords = (function() {
  var texts = {
    pt: {
      description: 'Explore os conjuntos de Mandelbrot e de Julia com o rato ou com um dedo.',
      screen: 'O ecrã do Explorador de Fractais',
      how: 'Use o rato ou um dedo; o botão direito é o do rato, um toque com dois dedos ou ' +
           'o botão «Botão direito». Dois dedos afastados ou «Ampliar» aumentam o ecrã. ' +
           'Os ficheiros ficam guardados neste navegador.',
      rightButton: 'Botão direito',
      zoom: 'Ampliar',
      fullscreen: 'Ecrã inteiro',
      saveImage: 'Guardar imagem',
      restart: 'Recomeçar',
      filesLabel: 'Ficheiros guardados neste navegador:',
      importButton: 'Importar ficheiros',
      pictureSaved: '%s guardado',
      storeFull: 'o armazenamento do navegador está cheio',
      storeSilent: 'o armazenamento do navegador não respondeu',
      storeFailed: 'o armazenamento do navegador falhou (%s)',
      theFiles: 'Os ficheiros',
      oneNotSaved: '%s não foi guardado: %s',
      manyNotSaved: '%s não foram guardados: %s',
      badName: '%s: o nome não é mand.N nem julia.N (N de 0 a 999)',
      tooLarge: '%s: tem mais de 1 MiB (%s bytes)',
      unreadable: '%s: não foi possível ler o ficheiro (%s)',
      notImported: 'Não importados:'
    },
    en: {
      description: 'Explore the Mandelbrot set and Julia sets with the mouse or a finger.',
      screen: 'The screen of Explorador de Fractais',
      how: 'Use the mouse or a finger; the right button is the mouse\'s, a tap with two ' +
           'fingers or the “Right button” button. Two fingers spread apart or “Magnify” ' +
           'enlarge the screen. The files are kept in this browser.',
      rightButton: 'Right button',
      zoom: 'Magnify',
      fullscreen: 'Full screen',
      saveImage: 'Save picture',
      restart: 'Start again',
      filesLabel: 'Files kept in this browser:',
      importButton: 'Import files',
      pictureSaved: '%s saved',
      storeFull: 'the browser\'s storage is full',
      storeSilent: 'the browser\'s storage did not answer',
      storeFailed: 'the browser\'s storage failed (%s)',
      theFiles: 'The files',
      oneNotSaved: '%s was not saved: %s',
      manyNotSaved: '%s were not saved: %s',
      badName: '%s: the name is neither mand.N nor julia.N (N from 0 to 999)',
      tooLarge: '%s: larger than 1 MiB (%s bytes)',
      unreadable: '%s: the file could not be read (%s)',
      notImported: 'Not imported:'
    }
  };
  // The elements whose text (or label) the page gives in its language.
  var elements = {
    how: 'how', 'right-button': 'rightButton', zoom: 'zoom', fullscreen: 'fullscreen',
    'save-image': 'saveImage', restart: 'restart', 'files-label': 'filesLabel',
    'import-button': 'importButton'
  };

  function choose(languages) {
    for (var i = 0; i < languages.length; ++i) {
      var base = String(languages[i]).toLowerCase().split('-')[0];
      if (Object.prototype.hasOwnProperty.call(texts, base)) return base;
    }
    return 'pt';
  }

  var nav = globalThis.navigator || {};
  var language = choose(nav.languages || (nav.language ? [nav.language] : []));

  // The page's text `key`, each %s replaced by the next of the other arguments.
  function text(key) {
    var args = Array.prototype.slice.call(arguments, 1);
    return texts[language][key].replace(/%s/g, function() { return String(args.shift()); });
  }

  // The program's text `id` in the page's language, or `id` itself.
  function message(id) {
    var catalogue = (globalThis.fractaisCatalogues || {})[language] || {};
    return Object.prototype.hasOwnProperty.call(catalogue, id) ? catalogue[id] : id;
  }

  // The page's own words on its elements.
  function apply(doc) {
    doc.documentElement.lang = language;
    Object.keys(elements).forEach(function(id) {
      var e = doc.getElementById(id);
      if (e) e.textContent = text(elements[id]);
    });
    var screen = doc.getElementById('screen');
    if (screen) screen.setAttribute('aria-label', text('screen'));
    var description = doc.querySelector('meta[name="description"]');
    if (description) description.setAttribute('content', text('description'));
  }

  return { language: language, choose: choose, text: text, message: message, apply: apply };
})();
