// A web view's page in the browser's own layout (placed before the compiled code; the other half
// is page_painter.cpp): a frame of the document over the canvas, moved, scaled, faded and scrolled
// with the view each time the view is drawn, hidden when a drawn frame leaves the view out.
// The frame runs no scripts (sandboxed), fetches nothing from anywhere (its content policy admits
// only the pictures handed to it) and takes no touches: the game's view does, and asks here which
// link lies under a tap.
Module.pkPages = (() => {
  const kPolicy = "default-src 'none'; img-src blob:; style-src 'unsafe-inline'";
  const pages = new Map();  // id -> {frame, urls, transform, opacity}
  let sweeping = false;

  // A file the page names, read by the game inside its resources; null when it is refused.
  function file(id, name, picture) {
    const at = Module.ccall("pk_page_file", "number", ["number", "string", "number"], [id, name, picture ? 1 : 0]);
    if (!at) return null;
    const [data, size, width, height] = HEAP32.subarray(at >> 2, (at >> 2) + 4);
    return {bytes: HEAPU8.slice(data, data + size), width, height};
  }

  const pictureType = (b) => (b[0] === 0x89 && b[1] === 0x50 ? "image/png" : b[0] === 0xff && b[1] === 0xd8 ? "image/jpeg" : "");

  // The page's text with its pictures and style sheets inside it, and nothing that could take the
  // frame elsewhere (a refresh, a base address).
  function build(id, html, urls) {
    const doc = new DOMParser().parseFromString(html, "text/html");
    doc.querySelectorAll("meta[http-equiv], base").forEach((e) => e.remove());
    const picture = (name) => {
      const f = name ? file(id, name, true) : null;
      if (!f) return null;
      const url = URL.createObjectURL(new Blob([f.bytes], {type: pictureType(f.bytes)}));
      urls.push(url);
      return {url, width: f.width, height: f.height};
    };
    const withPictures = (css) => css.replace(/url\(\s*(['"]?)(.*?)\1\s*\)/g, (match, quote, name) => {
      const p = picture(name);
      return p ? `url("${p.url}")` : "none";
    });
    doc.querySelectorAll("link").forEach((link) => {
      const f = /\bstylesheet\b/i.test(link.rel) ? file(id, link.getAttribute("href") || "", false) : null;
      if (!f) return link.remove();
      const style = doc.createElement("style");
      style.textContent = new TextDecoder().decode(f.bytes);
      link.replaceWith(style);
    });
    doc.querySelectorAll("style").forEach((s) => { s.textContent = withPictures(s.textContent); });
    doc.querySelectorAll("[style]").forEach((e) => e.setAttribute("style", withPictures(e.getAttribute("style"))));
    doc.querySelectorAll("img").forEach((img) => {
      const p = picture(img.getAttribute("src"));
      img.removeAttribute("srcset");
      if (!p) return img.removeAttribute("src");
      img.setAttribute("src", p.url);
      // Sized now, so the page's height is known before its pictures have decoded.
      if (!img.hasAttribute("width") && !img.hasAttribute("height")) {
        img.setAttribute("width", p.width);
        img.setAttribute("height", p.height);
      }
    });
    const policy = doc.createElement("meta");
    policy.httpEquiv = "Content-Security-Policy";
    policy.content = kPolicy;
    doc.head.prepend(policy);
    return (doc.doctype ? "<!DOCTYPE html>" : "") + doc.documentElement.outerHTML;
  }

  const scroller = (frame) => frame.contentDocument.scrollingElement || frame.contentDocument.documentElement;

  // Lays the page out at width x height CSS pixels, hidden until it is placed; its height, or -1.
  function open(id, html, width, height) {
    const urls = [];
    const frame = document.createElement("iframe");
    try {
      frame.setAttribute("sandbox", "allow-same-origin");
      frame.tabIndex = -1;
      Object.assign(frame.style, {
        position: "fixed", left: "0", top: "0", width: width + "px", height: height + "px", border: "0",
        margin: "0", padding: "0", background: "#fff", transformOrigin: "0 0", pointerEvents: "none",
        visibility: "hidden",
      });
      const text = build(id, html, urls);
      document.body.appendChild(frame);
      const doc = frame.contentDocument;
      doc.open();
      doc.write(text);
      doc.close();
      doc.documentElement.style.setProperty("overflow", "hidden", "important");
      pages.set(id, {frame, urls, transform: "", opacity: ""});
      if (!sweeping) {
        sweeping = true;
        requestAnimationFrame(sweep);
      }
      return Math.ceil(scroller(frame).scrollHeight);
    } catch (error) {
      console.warn("web view: the browser could not lay the page out: " + error.message);
      frame.remove();
      urls.forEach((url) => URL.revokeObjectURL(url));
      return -1;
    }
  }

  // m: the page's CSS pixels -> the canvas's pixels, as [a, b, c, d, tx, ty].
  function place(id, m, alpha, scrollY, frameNumber) {
    const page = pages.get(id);
    if (!page) return;
    const canvas = Module.canvas, box = canvas.getBoundingClientRect();
    const kx = box.width / canvas.width, ky = box.height / canvas.height;
    const transform = `matrix(${m[0] * kx},${m[1] * ky},${m[2] * kx},${m[3] * ky},${box.left + m[4] * kx},${box.top + m[5] * ky})`;
    const style = page.frame.style;
    if (transform !== page.transform) style.transform = page.transform = transform;
    const opacity = String(Math.min(1, alpha));
    if (opacity !== page.opacity) style.opacity = page.opacity = opacity;
    style.visibility = "visible";
    const s = scroller(page.frame);
    if (s.scrollTop !== scrollY) s.scrollTop = scrollY;
    page.drawnIn = frameNumber;
  }

  // A page the last drawn frame left out (its view hidden or faded away) is hidden too.
  function sweep() {
    if (pages.size === 0) {
      sweeping = false;
      return;
    }
    const drawn = Module._pk_frame();
    for (const page of pages.values())
      if (page.drawnIn !== drawn) page.frame.style.visibility = "hidden";
    requestAnimationFrame(sweep);
  }

  // The address of the link at a page point (CSS pixels from the page's top), or "".
  function click(id, x, y) {
    const page = pages.get(id);
    if (!page) return "";
    const doc = page.frame.contentDocument;
    for (let e = doc.elementFromPoint(x, y - scroller(page.frame).scrollTop); e; e = e.parentElement)
      if (e.localName === "a" && e.hasAttribute("href")) return e.getAttribute("href");
    return "";
  }

  function close(id) {
    const page = pages.get(id);
    if (!page) return;
    page.frame.remove();
    page.urls.forEach((url) => URL.revokeObjectURL(url));
    pages.delete(id);
  }

  return {open, place, click, close};
})();
