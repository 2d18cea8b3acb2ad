// The page around the game (placed before the compiled code): resources fetched a scene at a
// time, the saved record kept in the browser's storage, sound started by the first touch, the
// back gesture kept inside the page, and the calls a test makes.
Module.pk = (() => {
  const params = new URLSearchParams(location.search);
  // A script URL (same origin only) runs on the virtual clock, as the headless runner does.
  const scriptUrl = params.get("script");
  const scripted = scriptUrl !== null || params.has("scripted");

  // A scripted page runs on the virtual clock, and so does its sound: the browser's audio clock
  // is replaced by the game's, so a track ends when it would in a headless run.
  let audioSeconds = 0;
  if (scripted) {
    const RealContext = window.AudioContext || window.webkitAudioContext;
    window.AudioContext = class extends RealContext {
      get currentTime() {
        return audioSeconds;
      }
    };
  }

  // The fonts come before the first frame, so the loading scene can say so while the menu's
  // folders arrive. Which folders each scene needs the game says as it asks for them; the menu's
  // are started at once besides, as a head start (were this list out of date, the menu would
  // only come a little later).
  const kBootFolders = ["fonts"];
  const kMenuHeadStart = ["menu", "images", "html"];

  let list = null;  // resources.json: {version, folders: {folder: [files]}}
  const fetching = new Map();  // folder -> promise of its files written to /resources
  const ready = new Set();

  function writeFile(file, bytes) {
    const path = "/resources/" + file;
    FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
    FS.writeFile(path, bytes);
  }

  // A file that cannot be had is left out: the game reports it as a missing file.
  function fetchFolder(folder) {
    if (!fetching.has(folder)) {
      const files = (list && list.folders[folder]) || [];
      const loads = files.map((file) =>
        fetch("resources/" + file.split("/").map(encodeURIComponent).join("/"))
          .then((response) => {
            if (!response.ok) throw new Error("HTTP " + response.status);
            return response.arrayBuffer();
          })
          .then((buffer) => writeFile(file, new Uint8Array(buffer)))
          .catch((error) => console.warn("resources: cannot fetch " + file + ": " + error.message)));
      fetching.set(folder, Promise.all(loads).then(() => ready.add(folder)));
    }
    return fetching.get(folder);
  }

  // Every folder of every scene, given by the game as it starts; fetched once the first scene's
  // folders have come, so that the page plays offline afterwards.
  let offlineFolders = null;
  let firstSceneCame = false;
  let offlineStarted = false;
  function fetchForOffline() {
    if (offlineStarted || offlineFolders === null || !firstSceneCame) return;
    offlineStarted = true;
    offlineFolders.forEach(fetchFolder);
  }

  // folders: comma-separated, as the game names what a scene reads.
  function foldersReady(folders) {
    const names = folders.split(",").filter((f) => f !== "");
    Promise.all(names.map(fetchFolder)).then(() => {
      firstSceneCame = true;
      fetchForOffline();
    });
    return names.every((f) => ready.has(f));
  }

  // --- sound: a page may start audio only from a user's gesture ---
  let unlocked = false;
  function unlockAudio() {
    if (typeof AL === "undefined" || !AL.contexts) return;
    let running = true;
    for (const id in AL.contexts) {
      const context = AL.contexts[id];
      if (!context || !context.audioCtx) continue;
      if (context.audioCtx.state !== "running") {
        context.audioCtx.resume();
        running = false;
      }
    }
    if (!unlocked) {
      unlocked = true;
      Module._pk_audio_unlocked();
    }
    if (running) removeUnlockListeners();
  }
  const kGestures = ["touchstart", "touchend", "pointerdown", "pointerup", "keydown", "mousedown"];
  function removeUnlockListeners() {
    kGestures.forEach((type) => window.removeEventListener(type, unlockAudio, true));
  }

  // --- the back gesture: an entry of our own in the history takes it ---
  let leaving = false;
  function keepBack() {
    history.pushState({plinkaroo: true}, "");
  }
  function leave() {
    leaving = true;
    // Back past our own entry and the page's first one; a page opened on its own just closes.
    history.go(-2);
    window.close();
  }

  // --- a hidden page: the game's clock and every sound stand still ---
  function visibilityChanged() {
    Module._pk_hidden(document.visibilityState === "hidden" ? 1 : 0);
  }

  function started(folders) {
    performance.mark("pk-started");
    if (scripted) return;
    offlineFolders = [...new Set(folders.split(",").filter((f) => f !== ""))];
    fetchForOffline();
    kGestures.forEach((type) => window.addEventListener(type, unlockAudio, {capture: true, passive: true}));
    document.addEventListener("visibilitychange", visibilityChanged);
    keepBack();
    window.addEventListener("popstate", () => {
      if (leaving) return;
      Module._pk_back();
      keepBack();
    });
  }

  function saveDocuments() {
    FS.syncfs(false, (error) => {
      if (error) console.warn("record: cannot store it: " + error);
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    FS.mkdir("/documents");
    FS.mount(IDBFS, {}, "/documents");
    addRunDependency("pk-documents");
    FS.syncfs(true, (error) => {
      if (error) console.warn("record: cannot read the stored one: " + error);
      removeRunDependency("pk-documents");
    });
    addRunDependency("pk-resources");
    (Module.resourceList || fetch("resources.json").then((response) => response.json()))
      .then((json) => {
        list = json;
        // A scripted run has everything before it starts; a visit waits for the fonts only.
        if (!scripted) kMenuHeadStart.forEach(fetchFolder);
        return Promise.all((scripted ? Object.keys(list.folders) : kBootFolders).map(fetchFolder));
      })
      .catch((error) => console.warn("resources: no list: " + error.message))
      .then(() => removeRunDependency("pk-resources"));
  });

  // Runs script commands on the virtual clock; "" when they all ran, else why not.
  function run(text) {
    return Module.ccall("pk_run", "string", ["string"], [text]);
  }

  // The contents of a file the script wrote (a dump or a shot), or null.
  function readFile(path, encoding) {
    try {
      return FS.readFile(path, encoding ? {encoding} : {});
    } catch (error) {
      return null;
    }
  }

  Module.postRun = Module.postRun || [];
  Module.postRun.push(() => {
    if (scriptUrl === null) return;
    const url = new URL(scriptUrl, location.href);
    if (url.origin !== location.origin) {
      Module.pk.result = {ok: false, message: "the script must come from this site"};
      return;
    }
    fetch(url)
      .then((response) => response.text())
      .then((text) => {
        const message = run(text);
        Module.pk.result = {ok: message === "", message};
      });
  });

  return {
    scripted,
    // Each frame of a scripted run: the sound's clock moves on, and what is due is scheduled
    // now rather than on the browser's own timer, which runs on real time.
    setAudioSeconds: (seconds) => {
      audioSeconds = seconds;
      if (typeof AL === "undefined" || !AL.contexts) return;
      for (const id in AL.contexts) if (AL.contexts[id]) AL.scheduleContextAudio(AL.contexts[id]);
    },
    foldersReady,
    saveDocuments,
    started,
    leave,
    run,
    readFile,
    // Every scene's folders as the game named them, and those of them that have not come yet.
    offline: () => ({folders: offlineFolders, missing: (offlineFolders || []).filter((f) => !ready.has(f))}),
    scene: () => Module.ccall("pk_scene", "string", [], []),
    result: null,
  };
})();
